"""MySpace role: OAuth 1.0 (request token, authorisation page, access token) and the albums, status and
photo calls. Every request's HMAC-SHA1 signature is verified by oauthlib, not by our own signer, and each
nonce is accepted once.

State (under "myspace."): consumer_key, consumer_secret; request_tokens {token: [secret, "new"|"approved"|
"denied"]}; access_tokens {token: secret}; revoked (access tokens withdrawn); nonces; deny (the authorisation
page refuses); fail_uploads (upload numbers, from 1, refused); photos (accepted: album, sha256, size,
content_type); albums; token_suffix (appended to every token and secret handed out, to make them stand out).
"""
from urllib.parse import urlencode

from oauthlib.oauth1 import RequestValidator
from oauthlib.oauth1.rfc5849 import signature
from oauthlib.oauth1.rfc5849.endpoints.base import BaseEndpoint

from webservice_roles import Response

PREFIX = "/myspace"
CONSUMER_KEY = "0123456789abcdef0123456789abcdef"
CONSUMER_SECRET = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"
ALBUMS = [{"album": {"id": "myspace.com.album.101", "caption": "Профиль"}},
          {"album": {"id": "myspace.com.album.102", "caption": "Trips & \"Travels\""}}]


def setup(state, base_url):
    state.setdefault("myspace.consumer_key", CONSUMER_KEY)
    state.setdefault("myspace.consumer_secret", CONSUMER_SECRET)
    state.setdefault("myspace.request_tokens", {})
    state.setdefault("myspace.access_tokens", {})
    state.setdefault("myspace.revoked", [])
    state.setdefault("myspace.nonces", [])
    state.setdefault("myspace.deny", False)
    state.setdefault("myspace.fail_uploads", [])
    state.setdefault("myspace.uploads", 0)
    state.setdefault("myspace.photos", [])
    state.setdefault("myspace.albums", ALBUMS)


def problem(text, status=401):
    return Response.text("oauth_problem=" + text, status, "application/x-www-form-urlencoded")


def verify(request, state, tokens):
    """(token, None) when the request is signed by the consumer and, when it names one, a token of
    `tokens` (token -> secret); else (None, refusal)."""
    uri = request.base_url + request.path
    if request.query:
        uri += "?" + urlencode(request.query, doseq=True)
    try:
        signed = BaseEndpoint(RequestValidator())._create_request(uri, request.method, request.body,
                                                                  {"Authorization": request.headers.get("authorization", "")})
    except Exception as error:  # oauthlib's own reason for a malformed header
        return None, problem("parameter_rejected&reason=" + str(error), 400)
    if signed.client_key != state["myspace.consumer_key"]:
        return None, problem("consumer_key_unknown")
    if signed.signature_method != "HMAC-SHA1" or not signed.nonce or not signed.timestamp:
        return None, problem("parameter_absent")
    token = signed.resource_owner_key or ""
    if token in state["myspace.revoked"]:
        return None, problem("token_revoked")
    if token and token not in tokens:
        return None, problem("token_rejected")
    secret = tokens.get(token, "") if token else ""
    if not signature.verify_hmac_sha1(signed, state["myspace.consumer_secret"], secret):
        return None, problem("signature_invalid")
    nonce = [signed.client_key, signed.timestamp, signed.nonce]
    if nonce in state["myspace.nonces"]:
        return None, problem("nonce_used")
    state["myspace.nonces"].append(nonce)
    return token, None


def handle(request, state):
    path = request.path[len(PREFIX):]
    requests_ = {t: v[0] for t, v in state["myspace.request_tokens"].items()}
    if path == "/authorize":
        token = request.arg("oauth_token")
        entry = state["myspace.request_tokens"].get(token)
        if not entry or entry[1] != "new" or not request.arg("oauth_callback"):
            return Response.html("<p>Unknown request</p>", 404)
        entry[1] = "denied" if state["myspace.deny"] else "approved"
        return Response.html(f"<p>{entry[1]}</p>")
    if path == "/request_token":
        token, refusal = verify(request, state, {})
        if refusal:
            return refusal
        number = len(state["myspace.request_tokens"]) + 1
        suffix = state.get("myspace.token_suffix", "")
        token, secret = f"rt{number}{suffix}", f"rs{number}/+={suffix}"
        state["myspace.request_tokens"][token] = [secret, "new"]
        return Response.text(urlencode({"oauth_token": token, "oauth_token_secret": secret}), 200,
                             "application/x-www-form-urlencoded")
    if path == "/access_token":
        token, refusal = verify(request, state, requests_)
        if refusal:
            return refusal
        if not token or state["myspace.request_tokens"][token][1] != "approved":
            return problem("permission_denied")
        state["myspace.request_tokens"][token][1] = "used"
        number = len(state["myspace.access_tokens"]) + 1
        suffix = state.get("myspace.token_suffix", "")
        access, secret = f"at{number}{suffix}", f"as{number}&x{suffix}"
        state["myspace.access_tokens"][access] = secret
        return Response.text(urlencode({"oauth_token": access, "oauth_token_secret": secret}), 200,
                             "application/x-www-form-urlencoded")
    token, refusal = verify(request, state, state["myspace.access_tokens"])
    if refusal:
        return refusal
    if not token:
        return problem("token_absent")
    if path == "/1.0/albums/@me/@self" and request.method == "GET":
        return Response.json({"entry": state["myspace.albums"], "count": len(state["myspace.albums"])})
    if path == "/1.0/statusmood/@me/@self" and request.method == "GET":
        return Response.json({"userId": 4242, "status": "", "mood": ""})
    prefix = "/1.0/mediaItems/@me/@self/"
    if path.startswith(prefix) and request.method == "POST" and request.arg("type") == "IMAGE":
        album = path[len(prefix):]
        if album not in [a["album"]["id"] for a in state["myspace.albums"]]:
            return Response.json({"error": "album not found"}, 404)
        if not request.body.startswith(b"\xff\xd8"):
            return Response.json({"error": "not a JPEG image"}, 400)
        state["myspace.uploads"] += 1
        if state["myspace.uploads"] in state["myspace.fail_uploads"]:
            return Response.json({"error": "media item rejected"}, 400)
        import hashlib
        state["myspace.photos"].append({"album": album, "size": len(request.body),
                                        "sha256": hashlib.sha256(request.body).hexdigest(),
                                        "content_type": request.headers.get("content-type", "")})
        return Response.json({"id": "media-%d" % len(state["myspace.photos"])}, 201)
    return Response.text("not found", 404)
