"""Flickr role: the REST service (frob login, token), the login page and the upload and replace forms.

Every call is checked as the service checks it: the api_key must be known, api_sig must be the MD5 of the
shared secret followed by every other parameter name and value in name order (UTF-8), an auth_token must
be live, and an upload form must hold its fields in name order, then api_sig, then the photo part.

State (all under "flickr."): api_key, secret; frobs {frob: "new"|"approved"|"denied"}; tokens {token: user};
deny (the login page refuses); frob_suffix (appended to every new frob, for long login addresses);
fail_uploads (upload numbers, from 1, refused with err 5); photos (accepted uploads: id, title, description,
tags, filename, sha256, fields, replaced).
"""
import hashlib
from xml.sax.saxutils import escape, quoteattr

from webservice_roles import Response

PREFIX = "/flickr"
API_KEY = "0123456789abcdef0123456789abcdef"
SECRET = "fedcba9876543210"
USER = {"nsid": "12037949754@N01", "username": "Юлия Ф.", "fullname": "Julia F"}


def setup(state, base_url):
    state.setdefault("flickr.api_key", API_KEY)
    state.setdefault("flickr.secret", SECRET)
    state.setdefault("flickr.frobs", {})
    state.setdefault("flickr.tokens", {})
    state.setdefault("flickr.photos", [])
    state.setdefault("flickr.uploads", 0)
    state.setdefault("flickr.fail_uploads", [])
    state.setdefault("flickr.deny", False)


def xml(inner):
    return Response.text('<?xml version="1.0" encoding="utf-8" ?>\n<rsp stat="ok">\n' + inner + "\n</rsp>\n",
                         200, "text/xml")


def fail(code, message):
    return Response.text('<?xml version="1.0" encoding="utf-8" ?>\n<rsp stat="fail">\n'
                         f'\t<err code="{code}" msg={quoteattr(message)} />\n</rsp>\n', 200, "text/xml")


def api_sig(secret, params):
    text = secret + "".join(name + params[name] for name in sorted(params))
    return hashlib.md5(text.encode("utf-8")).hexdigest()


def check(params, state):
    """None when the parameters are signed with the shared secret by a known key, else the refusal."""
    if params.get("api_key") != state["flickr.api_key"]:
        return fail(100, "Invalid API Key (Key not found)")
    signed = {k: v for k, v in params.items() if k != "api_sig"}
    if params.get("api_sig") != api_sig(state["flickr.secret"], signed):
        return fail(96, "Invalid signature")
    token = params.get("auth_token")
    if token is not None and token not in state["flickr.tokens"]:
        return fail(98, "Invalid auth token")
    return None


def rest(request, state):
    params = {k: v[-1] for k, v in request.query.items()}
    refusal = check(params, state)
    if refusal:
        return refusal
    method = params.get("method", "")
    if method == "flickr.auth.getFrob":
        frob = "frob-%d%s" % (len(state["flickr.frobs"]) + 1, state.get("flickr.frob_suffix", ""))
        state["flickr.frobs"][frob] = "new"
        return xml(f"<frob>{frob}</frob>")
    if method == "flickr.auth.getToken":
        frob = params.get("frob", "")
        if state["flickr.frobs"].get(frob) != "approved":
            return fail(108, "Invalid frob")
        state["flickr.frobs"][frob] = "used"
        token = "72157-tok-%d" % (len(state["flickr.tokens"]) + 1)
        # State "flickr.username_padding" N: a user name N letters longer (a service that sends megabytes).
        username = USER["username"] + " " + "y" * state["flickr.username_padding"] if state.get(
            "flickr.username_padding") else USER["username"]
        state["flickr.tokens"][token] = username
        return xml(f"<auth>\n<token>{token}</token>\n<perms>write</perms>\n"
                   f"<user nsid={quoteattr(USER['nsid'])} username={quoteattr(username)} "
                   f"fullname={quoteattr(USER['fullname'])} />\n</auth>")
    if method == "flickr.test.echo":
        return xml("".join(f"<{k}>{escape(v)}</{k}>" for k, v in params.items() if k.isidentifier()))
    return fail(112, f'Method "{method}" not found')


def login_page(request, state):
    params = {k: v[-1] for k, v in request.query.items()}
    signed = {k: params.get(k, "") for k in ("api_key", "frob", "perms")}
    if params.get("api_sig") != api_sig(state["flickr.secret"], signed) or signed["api_key"] != state["flickr.api_key"]:
        return Response.html("<p>Invalid signature</p>", 403)
    frob = signed["frob"]
    if state["flickr.frobs"].get(frob) != "new":
        return Response.html("<p>Unknown frob</p>", 404)
    state["flickr.frobs"][frob] = "denied" if state["flickr.deny"] else "approved"
    return Response.html(f"<p>{state['flickr.frobs'][frob]}</p>")


def upload(request, state, replace):
    order = list(request.form)
    if order[-1:] != ["api_sig"] or order[:-1] != sorted(order[:-1]):
        return fail(96, "Invalid signature (fields out of order)")
    refusal = check(dict(request.form), state)
    if refusal:
        return refusal
    if "auth_token" not in request.form:
        return fail(99, "Insufficient permissions")
    photos = [f for f in request.files if f["field"] == "photo"]
    if len(photos) != 1 or photos[0]["size"] == 0:
        return fail(2, "No photo specified")
    state["flickr.uploads"] += 1
    if state["flickr.uploads"] in state["flickr.fail_uploads"]:
        return fail(5, "Filetype was not recognised")
    photo = photos[0]
    fields = {k: v for k, v in request.form.items() if k not in ("api_key", "auth_token", "api_sig")}
    if replace:
        known = [p for p in state["flickr.photos"] if p["id"] == request.form.get("photo_id")]
        if not known:
            return fail(1, "Photo not found")
        known[0].update(sha256=photo["sha256"], filename=photo["filename"], replaced=known[0]["replaced"] + 1)
        return xml(f'<photoid secret="abcdef" originalsecret="b34f">{known[0]["id"]}</photoid>')
    photo_id = str(5000 + len(state["flickr.photos"]) + 1)
    state["flickr.photos"].append({"id": photo_id, "title": fields.get("title", ""),
                                   "description": fields.get("description", ""), "tags": fields.get("tags", ""),
                                   "filename": photo["filename"], "content_type": photo["content_type"],
                                   "sha256": photo["sha256"], "fields": fields, "replaced": 0})
    return xml(f"<photoid>{photo_id}</photoid>")


def handle(request, state):
    path = request.path[len(PREFIX):]
    if path == "/services/rest/" and request.method == "GET":
        return rest(request, state)
    if path == "/services/auth/" and request.method == "GET":
        return login_page(request, state)
    if path in ("/services/upload/", "/services/replace/") and request.method == "POST":
        return upload(request, state, path == "/services/replace/")
    return Response.text("not found", 404)
