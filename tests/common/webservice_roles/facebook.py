"""The Facebook role: the OAuth login dialog, its success page and the Graph API calls the program makes.

Addresses (below https://127.0.0.1:<port>):
  /facebook/graph/oauth/authorize       the login: with state "facebook.login" = "grant" (default) redirects to
                                        redirect_uri#access_token=<token>&expires_in=0&state=<state>, "deny" to
                                        redirect_uri?error_reason=user_denied&error=access_denied&...&state=,
                                        "form" shows a page with e-mail and password fields and Allow/Deny links
  /facebook/www/connect/login_success.html   the success page (a plain page)
  /facebook/graph/me/albums             GET the albums; POST (form field "name") creates one
  /facebook/graph/<album>/photos        GET the album's photos; POST (multipart, file field "source") adds one
  /facebook/graph/me/photos             POST into the default album
  /facebook/cdn/<photo id>.jpg          the bytes of an uploaded photo, or of a file named in state
                                        "facebook.cdn" ({"name.jpg": "/path/of/file"})
Every Graph call needs access_token = state "facebook.token"; another token gets the service's OAuth error.
State "facebook.keep_uploads" false keeps no uploaded bytes (for benchmarks).
State "facebook.extra_photos" ({album id: [photo objects]}) adds canned photo entries to an album's list;
"facebook.reply_id" (any JSON value) is the id every upload is answered with.
State "facebook.paging" true adds to the album list the address of a next page, with "=" and "&" written as
the \\u003d and \\u0026 of JSON (as the service writes them); "facebook.echo_token" true makes the answer to an
unknown address repeat the access token it was given.
"""
import json
from urllib.parse import quote

from webservice_roles import Response

PREFIX = "/facebook"
APP_ID = "268104593771640"


def setup(state, base_url):
    state["facebook.token"] = "EAAB-test-token|1-100001"
    state["facebook.login"] = "grant"
    state["facebook.albums"] = [{"id": "1001", "name": "Holidays"}, {"id": "1002", "name": "Family & \"Friends\""}]
    state["facebook.photos"] = {}   # album id -> [photo id]
    state["facebook.uploads"] = {}  # photo id -> (file name, bytes)
    state["facebook.next_id"] = 5000


def _new_id(state):
    state["facebook.next_id"] += 1
    return str(state["facebook.next_id"])


def _oauth_error():
    return Response.json({"error": {"message": "Error validating access token: The session has been invalidated "
                                               "because the user changed their password.",
                                    "type": "OAuthException", "code": 190}}, 400)


def _login(request, state):
    redirect_uri = request.arg("redirect_uri")
    oauth_state = request.arg("state")
    if request.arg("client_id") != APP_ID or not redirect_uri:
        return Response.html("<html><body>Invalid application</body></html>", 400)
    mode = request.arg("decision") or state.get("facebook.login", "grant")
    if mode == "grant":
        return Response.redirect(f"{redirect_uri}#access_token={state['facebook.token']}&expires_in=0"
                                 f"&state={quote(oauth_state, safe='')}")
    if mode == "deny":
        return Response.redirect(f"{redirect_uri}?error_reason=user_denied&error=access_denied"
                                 f"&error_description=The+user+denied+your+request.&state={quote(oauth_state, safe='')}")
    here = request.base_url + request.path + "?" + "&".join(
        f"{k}={quote(v[-1], safe='')}" for k, v in request.query.items())
    return Response.html(
        "<html><head><title>Log in to the service</title></head><body>"
        "<input id='email' value='user@example.test'><input id='pass' type='password' value='secret'>"
        f"<a id='allow' href='{here}&decision=grant'>Allow</a> <a id='deny' href='{here}&decision=deny'>Deny</a>"
        "</body></html>")


def _photo_entry(request, photo_id):
    return {"id": photo_id, "images": [{"source": f"{request.base_url}/facebook/cdn/{photo_id}.jpg",
                                        "width": 100, "height": 100}]}


def handle(request, state):
    path = request.path[len(PREFIX):]
    if path == "/graph/oauth/authorize" or path == "/www/dialog/oauth":
        return _login(request, state)
    if path == "/www/connect/login_success.html":
        return Response.html("<html><head><title>Success</title></head><body>Success</body></html>")
    if path.startswith("/cdn/"):
        name = path[len("/cdn/"):]
        upload = state["facebook.uploads"].get(name.rsplit(".", 1)[0])
        if upload:
            return Response.data(upload[1], "image/jpeg")
        source = state.get("facebook.cdn", {}).get(name)
        if source:
            with open(source, "rb") as data:
                return Response.data(data.read(), "image/jpeg")
        return Response.text("no such photo", 404)
    if not path.startswith("/graph/"):
        return Response.text("unknown address", 404)
    if request.arg("access_token") != state["facebook.token"]:
        return _oauth_error()
    parts = path[len("/graph/"):].strip("/").split("/")
    if parts == ["me", "albums"]:
        if request.method == "GET":
            if not state.get("facebook.paging"):
                return Response.json({"data": state["facebook.albums"]})
            following = (f"{request.base_url}/facebook/graph/me/albums?access_token={state['facebook.token']}"
                         "&limit=25&after=MTAwMQ")
            body = json.dumps({"data": state["facebook.albums"], "paging": {"next": following}})
            body = body.replace(following, following.replace("=", "\\u003d").replace("&", "\\u0026"))
            return Response.data(body.encode("utf-8"), "application/json")
        if request.method == "POST":
            name = request.form.get("name", "")
            if not name:
                return Response.json({"error": {"message": "(#100) Invalid album name", "code": 100}}, 400)
            album = {"id": _new_id(state), "name": name}
            state["facebook.albums"].append(album)
            return Response.json({"id": album["id"]})
    if len(parts) == 2 and parts[1] == "photos":
        album = parts[0]
        known = album == "me" or any(a["id"] == album for a in state["facebook.albums"])
        if not known:
            return Response.json({"error": {"message": "Unsupported request: no such album", "code": 100}}, 400)
        if request.method == "GET":
            photos = [_photo_entry(request, p) for p in state["facebook.photos"].get(album, [])]
            photos += state.get("facebook.extra_photos", {}).get(album, [])
            return Response.json({"data": photos})
        if request.method == "POST":
            source = [f for f in request.files if f["field"] == "source"]
            if len(source) != 1 or not source[0]["size"]:
                return Response.json({"error": {"message": "(#324) Requires upload file", "code": 324}}, 400)
            photo_id = _new_id(state)
            # Benchmarks send hundreds of megabytes: with "facebook.keep_uploads" false only the id is kept.
            if state.get("facebook.keep_uploads", True):
                state["facebook.uploads"][photo_id] = (source[0]["filename"], source[0]["data"])
            state["facebook.photos"].setdefault(album, []).append(photo_id)
            # State "facebook.reply_id" answers every upload with that id instead (a broken or hostile service).
            return Response.json({"id": state.get("facebook.reply_id", photo_id), "post_id": f"{album}_{photo_id}"})
    if len(parts) == 1 and request.method == "DELETE":
        return Response.json(True)
    if state.get("facebook.echo_token"):
        return Response.json({"error": {"message": "Malformed access token " + request.arg("access_token"),
                                        "code": 100}}, 400)
    return Response.json({"error": {"message": "Unknown path components", "code": 2500}}, 400)
