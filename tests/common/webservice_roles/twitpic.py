"""twitpic role: the upload-and-post form (media, username, password), answered the way the service does:
<rsp stat="ok"> with the media id and address, or <rsp stat="fail"> with <err code msg>.

State (under "twitpic."): users {name: password}; revoked (user names whose access was withdrawn);
fail_uploads (upload numbers, from 1, refused); photos (accepted: id, user, filename, sha256, content_type).
"""
from xml.sax.saxutils import quoteattr

from webservice_roles import Response

PREFIX = "/twitpic"


def setup(state, base_url):
    state.setdefault("twitpic.users", {"pelican_fan": "pa55 wörd"})
    state.setdefault("twitpic.revoked", [])
    state.setdefault("twitpic.fail_uploads", [])
    state.setdefault("twitpic.uploads", 0)
    state.setdefault("twitpic.photos", [])


def fail(code, message):
    return Response.text(f'<?xml version="1.0" encoding="UTF-8"?>\n<rsp stat="fail">\n'
                         f'\t<err code="{code}" msg={quoteattr(message)} />\n</rsp>\n', 200, "text/xml")


def handle(request, state):
    if request.path != PREFIX + "/api/uploadAndPost" or request.method != "POST":
        return Response.text("not found", 404)
    user = request.form.get("username", "")
    if state["twitpic.users"].get(user) != request.form.get("password") or not user:
        return fail(1001, "Invalid twitter username or password")
    if user in state["twitpic.revoked"]:
        return fail(1001, "Invalid twitter username or password")
    media = [f for f in request.files if f["field"] == "media"]
    if len(media) != 1 or media[0]["size"] == 0:
        return fail(1002, "Image not found")
    state["twitpic.uploads"] += 1
    if state["twitpic.uploads"] in state["twitpic.fail_uploads"]:
        return fail(1003, "Invalid image type")
    media_id = "1lacuz%d" % (len(state["twitpic.photos"]) + 1)
    state["twitpic.photos"].append({"id": media_id, "user": user, "filename": media[0]["filename"],
                                    "sha256": media[0]["sha256"], "content_type": media[0]["content_type"]})
    return Response.text('<?xml version="1.0" encoding="UTF-8"?>\n<rsp stat="ok">\n'
                         f"\t<statusid>1111</statusid>\n\t<userid>11111</userid>\n\t<mediaid>{media_id}</mediaid>\n"
                         f"\t<mediaurl>{request.base_url}{PREFIX}/{media_id}</mediaurl>\n</rsp>\n", 200, "text/xml")
