#!/usr/bin/python3
"""Contents and truth of the real-program corpus; driven by bench/make-real-corpus.sh.

  real-corpus.py prepare WORK      writes the four variants (A, V, E, O) of every scene and the
                                   programs' settings
  real-corpus.py truth WORK OUT    finds every line's box from the captures, writes OUT/NAME.png
                                   and OUT/NAME.json

Sensitive values are written {{like this}}; every non-empty line is one visual line.
"""

import html
import json
import os
import re
import shutil
import subprocess
import sys

ESC = "\x1b"
G, B, Y, C, M, R, D, N = (f"{ESC}[{c}m" for c in ("1;32", "1;34", "33", "36", "35", "31", "2", "0"))
PROMPT_DB = f"{G}deploy@db-eu-3{N}:{B}~/billing{N}$ "

PSQL = f"""{PROMPT_DB}uptime
 09:41:07 up 23 days,  4:02,  2 users,  load average: 0.31, 0.28, 0.22
{PROMPT_DB}psql -h {{{{10.0.4.17}}}} -U reporting billing
psql (15.6 (Debian 15.6-0+deb12u1))
Type "help" for help.
billing=> SELECT id, name, email, last_ip, plan FROM customers ORDER BY id LIMIT 9;
 id |      name       |            email             |    last_ip     |  plan
----+-----------------+------------------------------+----------------+--------
  1 | Maren Oduya     | {{{{maren.oduya@fjordline.no}}}}     | {{{{84.211.9.102}}}}   | team
  2 | Tomasz Wierzba  | {{{{t.wierzba@kolejka.pl}}}}         | {{{{10.12.0.7}}}}      | free
  3 | Guest account   |                              |                | trial
  4 | Aiyana Redcloud | {{{{aiyana@red-cloud.example}}}}     |                | team
  5 | Build robot     | (none)                       | 2a03:b0c0::1   | system
  6 | Lucía Ferrante  | {{{{lucia.f@pianoforte.it}}}}        | {{{{192.168.7.44}}}}   | pro
  7 | Orphan 7f3e2a9c | deleted 2025-06-30           |                | -
  8 | Kwame Mensah    | {{{{kwame+billing@accra-dev.gh}}}}   | {{{{41.66.201.5}}}}    | pro
  9 | Status page     | uptime 99.95                 | v2.14.3        | free
(9 rows)

billing=> SELECT request_id, amount, created_at FROM refunds ORDER BY created_at DESC LIMIT 4;
            request_id            | amount |     created_at
----------------------------------+--------+---------------------
 9b1deb4d3b7d4bad9bdd2b0d7b3dcb6d |  12.40 | 2025-11-03 08:14:52
 c9bf9e57-1685-4c89-bafb-ff5af830 |  99.00 | 2025-11-02 17:55:09
 e4d909c290d0fb1ca068ffaddf22cbd0 | 250.00 | 2025-11-01 23:01:44
 card {{{{4539 1488 0343 6467}}}}         |   7.99 | 2025-10-31 06:30:12
(4 rows)

billing=> \\q
{PROMPT_DB}git log --oneline -3
{Y}3f9c2a7e1b04{N} Rotate the reporting password and drop the old role
{Y}a17be0c93d52{N} Add refunds.created_at index (EXPLAIN: 4.2 ms -> 0.3 ms)
{Y}0d4e6f8a2b1c{N} Call support on +49 30 9018204 before migrations
{PROMPT_DB}"""

PROMPT_OPS = f"{M}ops{N}@{C}runner-02{N} {Y}(main){N} % "

DOCKER = f"""{PROMPT_OPS}docker ps
CONTAINER ID   IMAGE                     COMMAND                  CREATED        STATUS                 PORTS                          NAMES
4c01db0b339c   postgres:15.6             "docker-entrypoint.s…"   3 hours ago    Up 3 hours (healthy)   {{{{10.0.4.17}}}}:5432->5432/tcp         billing-db
9f2a61e0d7b8   registry.local/api:2.14   "/usr/bin/api serve"     3 hours ago    Up 3 hours             {{{{0.0.0.0}}}}:8080->8080/tcp           billing-api
b5e9c3d1a0f4   redis:7.2-alpine          "redis-server --save…"   5 days ago     Up 5 days              6379/tcp                       cache
e81d22c4f6a9   grafana/grafana:10.4.2    "/run.sh"                2 weeks ago    Up 2 weeks             3000/tcp                       dashboards
{PROMPT_OPS}docker exec billing-api env | grep -E 'KEY|REGION'
PAYMENTS_KEY={{{{sk_live_51NzQe8Hk2LmVpR7aTb3XyW9cD4fG6jK0}}}}
REGION=eu-central-1
{PROMPT_OPS}ip -brief address
lo               UNKNOWN        {{{{127.0.0.1}}}}/8 ::1/128
eth0             UP             {{{{172.18.0.12}}}}/16 fe80::42:acff:fe12:c/64
{PROMPT_OPS}cat owners.txt
team        owner                        pager
billing     {{{{hannelore.vogt@tarifwerk.de}}}}    +49 171 5550 193
cache       (shared)                     none
dashboards  {{{{p.okafor@lagos-metrics.ng}}}}      +234 1 555 0147
{PROMPT_OPS}uuidgen; date -u; sha1sum release.tar.gz
1b4e28ba-2fa1-11d2-883f-0016d3cca427
Tue Nov  4 10:12:33 UTC 2025
da39a3ee5e6b4b0d3255bfef95601890afd80709  release.tar.gz
{PROMPT_OPS}"""

SETTINGS = """# Settings of the billing worker, read once at start-up.
import os
from datetime import timedelta

DEBUG = False
VERSION = "2.14.3"
DATABASE_HOST = "{{10.20.31.4}}"
DATABASE_NAME = "billing"
STRIPE_SECRET = "{{sk_live_4eC39HqLyjWDarjtT1zdp7dcXq}}"
STRIPE_PUBLISHABLE = "pk_test_TYooMQauvdEDq54NiTphI7jx"
ADMINS = [("Ines Caldas", "{{ines.caldas@mareverde.pt}}")]
SUPPORT_PHONE = "+351 21 555 0192"
REQUEST_TIMEOUT = timedelta(seconds=30)
BUILD_COMMIT = "5d41402abc4b2a76b9719d911017c592"
TRACE_SAMPLE = 0.25
FALLBACK_CARD = "{{5425 2334 3010 9903}}"  # test card of the sandbox
CACHE_URL = os.environ.get("CACHE_URL", "redis://cache:6379/0")
ALLOWED_HOSTS = ["billing.internal", "{{192.168.40.23}}"]
SESSION_ID_FORMAT = "c56a4180-65aa-42ec-a945-5fd21dec0538"
RELEASED = "2025-09-14"
MAX_RETRIES = 5
"""

DEPLOY = """# Deployment of the billing stack
version: "3.9"
services:
  api:
    image: registry.local/api:2.14.3
    environment:
      LOG_LEVEL: info
      REGION: eu-central-1
      TRACE_ID: 7c9e6679-7425-40de-944b-e07fc1f90ae7
      RELEASE_SHA: 2fd4e1c67a2d28fced849ee1bb76e7391b93eb12
    ports:
      - "8080:8080"
    extra_hosts:
      - "db.internal:{{10.0.4.17}}"
      - "ledger.internal:{{10.0.4.29}}"
    labels:
      owner: "{{ruth.ashworth@northmill.co.uk}}"
      oncall: "+44 20 7946 0958"
      cost-center: "CC-4471-09"
  worker:
    image: registry.local/worker:2.14.3
    environment:
      PAYMENTS_KEY: "{{sk-live-Jq83NfLs02XaPz7RtYv6WmKb}}"
      BATCH: "500"
      SCHEDULE: "0 3 * * 1-5"
"""


def blank(text):
    """Every drawn character a space, escapes kept."""
    parts = re.split(f"({ESC}\\[[0-9;]*m)", text)
    return "".join(p if p.startswith(ESC) else re.sub(r"\S", " ", p) for p in parts)


def plain(text):
    return re.sub(f"{ESC}\\[[0-9;]*m", "", text).replace("{{", "").replace("}}", "")


def text_variants(source):
    lines = source.split("\n")
    counted = [i for i, l in enumerate(lines) if plain(l).strip()]
    parity = {i: k % 2 for k, i in enumerate(counted)}
    values = lambda l, f: re.sub(r"\{\{(.*?)\}\}", lambda m: f(m.group(1)), l)
    keep = lambda l: values(l, lambda v: v)
    out = {
        "A": [keep(l) for l in lines],
        "V": [values(l, lambda v: " " * len(v)) for l in lines],
        "E": [blank(keep(l)) if parity.get(i) == 0 else keep(l) for i, l in enumerate(lines)],
        "O": [blank(keep(l)) if parity.get(i) == 1 else keep(l) for i, l in enumerate(lines)],
    }
    truth = [
        {"text": plain(lines[i]), "sensitive": "{{" in lines[i], "values": re.findall(r"\{\{(.*?)\}\}", lines[i])}
        for i in counted
    ]
    return {k: "\n".join(v) for k, v in out.items()}, truth


class Page:
    """A page built line by line; each line an element of its own, for the variants' CSS."""

    def __init__(self):
        self.body = []
        self.lines = []

    def line(self, tag, content, cls="", attrs=""):
        k = len(self.lines)
        values = re.findall(r"\{\{(.*?)\}\}", content)
        self.lines.append({
            "text": re.sub(r"<[^>]+>", " ", content).replace("{{", "").replace("}}", ""),
            "sensitive": bool(values), "values": values})
        content = re.sub(r"\{\{(.*?)\}\}", r'<span class="v">\1</span>', content)
        self.body.append(f'<{tag} class="ln p{k % 2} {cls}" {attrs}>{content}</{tag}>')

    def raw(self, markup):
        self.body.append(markup)

    def row(self, cells, cls=""):
        self.line("tr", "".join(f"<td>{c}</td>" for c in cells), cls)

    def variants(self, style):
        hide = "{color:transparent!important;text-shadow:none!important}"
        extra = {"A": "", "V": f".v{hide}", "E": f".p0,.p0 *{hide}", "O": f".p1,.p1 *{hide}"}
        return {k: f"<!doctype html><html><head><meta charset=utf-8><title>Billing admin</title>"
                   f"<style>{style}{e}</style></head><body>{''.join(self.body)}</body></html>"
                for k, e in extra.items()}


def customers_page():
    p = Page()
    style = """
    body{margin:0;font:12px 'Liberation Sans',sans-serif;color:#2b2f36;background:#fff}
    .ln{white-space:nowrap}
    .bar{background:#20252d;color:#e8ecf1;padding:9px 18px;font-size:13px}
    h2{font:600 17px 'DejaVu Sans',sans-serif;margin:16px 18px 6px}
    p{margin:4px 18px;font-size:11px;color:#59606b}
    table{border-collapse:collapse;margin:10px 18px;font-size:12px}
    td{padding:5px 14px;border-bottom:1px solid #e3e6ea}
    tr.head td{background:#3a4250;color:#fff;font-weight:bold}
    tr.sel td{background:#dbe9ff}
    tr.odd td{background:#f6f7f9}
    footer{margin:0 18px}
    """
    p.line("div", "Billing admin &nbsp;·&nbsp; Customers &nbsp;·&nbsp; Invoices &nbsp;·&nbsp; "
                  "signed in as {{amara.diallo@tarifwerk.de}}", "bar")
    p.line("h2", "Customers (page 3 of 41)")
    p.line("p", "Last sync 2025-11-04 10:12 UTC &nbsp; request 0f8fad5bd9cb469fa165 &nbsp; build 1.8.0-rc2")
    p.raw("<table>")
    p.row(["#", "Customer", "Contact", "Card on file", "Last login from", "Phone"], "head")
    rows = [
        ("2041", "Fjordline AS", "{{billing@fjordline.no}}", "•••• 4242", "{{84.211.9.102}}", "+47 22 55 01 90"),
        ("2042", "Kolejka Sp. z o.o.", "invoices (portal)", "{{4916 3388 2702 1175}}", "—", "+48 22 555 01 44"),
        ("2043", "Pianoforte Srl", "{{lucia.f@pianoforte.it}}", "•••• 0005", "{{192.168.7.44}}", "+39 06 5550 1121"),
        ("2044", "Northmill Ltd", "account manager", "•••• 1881", "—", "+44 20 7946 0321"),
        ("2045", "Red Cloud Co-op", "{{ops@red-cloud.example}}", "expired 09/25", "—", "+1 505 555 0177"),
        ("2046", "Mareverde Lda", "ticket 6f1c0e8a", "•••• 7730", "{{10.12.0.7}}", "+351 21 555 0192"),
        ("2047", "Accra Dev Hub", "—", "•••• 9911", "—", "+233 30 255 0199"),
        ("2048", "Lagos Metrics", "{{p.okafor@lagos-metrics.ng}}", "{{5555 5555 5555 4444}}", "{{41.66.201.5}}", "+234 1 555 0147"),
        ("2049", "Tarifwerk GmbH", "contract 2024-118", "•••• 3220", "—", "+49 30 9018204"),
        ("2050", "Orbital Freight", "uuid 3d813cbb-47fb-32ba", "•••• 6610", "v2.14.3", "+61 2 5550 4821"),
    ]
    for i, r in enumerate(rows):
        p.row(r, "sel" if i == 2 else ("odd" if i % 2 else ""))
    p.raw("</table><footer>")
    p.line("p", "Showing 2041–2050 of 4,087 &nbsp; · &nbsp; export id 9c1185a5c5e9fc54612808977ee8f548b2258d31")
    p.line("p", "Questions: {{support@tarifwerk.de}} &nbsp; · &nbsp; status page v3.2 &nbsp; · &nbsp; © 2025")
    p.raw("</footer>")
    return p.variants(style), p.lines


def logs_page():
    p = Page()
    style = """
    body{margin:0;background:#16191f;color:#c5cbd3;font:11px 'DejaVu Sans Mono',monospace}
    .ln{white-space:pre;padding:1px 16px}
    .top{background:#e9edf2;color:#1c2027;font:bold 12px 'Liberation Sans',sans-serif;padding:7px 16px}
    .hl{background:#3b4a63}
    .err{color:#ff8a80}
    .dim{color:#7d8590}
    """
    lines = [
        ("top", "Log explorer — api-gateway — last 15 minutes — viewer {{k.mensah@accra-dev.gh}}"),
        ("", "2025-11-04T10:11:58Z INFO  request_id=7f3e2a9c0b41 GET /v1/invoices 200 12ms"),
        ("", "2025-11-04T10:11:58Z INFO  client={{203.0.113.54}} GET /v1/customers/2043 200 8ms"),
        ("dim", "2025-11-04T10:11:59Z DEBUG trace=4bf92f3577b34da6a3ce929d0e0e4736 span=00f067aa0ba902b7"),
        ("err", "2025-11-04T10:11:59Z ERROR charge failed card={{4000 0566 5566 5556}} code=card_declined"),
        ("", "2025-11-04T10:12:00Z INFO  build=2.14.3 commit=2fd4e1c67a2d uptime=23d04h"),
        ("hl", "2025-11-04T10:12:00Z WARN  key {{sk_live_9fQ2mW7xLp4RtZ8vN3bK6yHc}} used from new region"),
        ("", "2025-11-04T10:12:01Z INFO  session=1b4e28ba-2fa1-11d2-883f-0016d3cca427 login ok"),
        ("", "2025-11-04T10:12:01Z INFO  notify user={{j.haraldsen@fjordline.no}} template=receipt"),
        ("dim", "2025-11-04T10:12:02Z DEBUG pool size=16 idle=11 wait=0.4ms"),
        ("", "2025-11-04T10:12:02Z INFO  upstream {{10.0.4.29}}:7000 healthy (3/3)"),
        ("", "2025-11-04T10:12:03Z INFO  callback to support line +1 415 555 0134 queued"),
        ("err", "2025-11-04T10:12:03Z ERROR timeout after 30000ms request_id=c56a418065aa42ec"),
        ("", "2025-11-04T10:12:04Z INFO  release 2025.11.04-1 promoted by ci (job 884213)"),
    ]
    for cls, text in lines:
        p.line("div", text, cls)
    return p.variants(style), p.lines


def settings(work):
    conf = os.path.join(work, "home", ".config")
    os.makedirs(os.path.join(conf, "fontconfig"), exist_ok=True)
    os.makedirs(os.path.join(conf, "gtk-3.0"), exist_ok=True)
    os.makedirs(os.path.join(conf, "glib-2.0", "settings"), exist_ok=True)
    os.makedirs(os.path.join(conf, "featherpad"), exist_ok=True)
    # Subpixel (RGB) antialiasing, as on a laptop's LCD.
    with open(os.path.join(conf, "fontconfig", "fonts.conf"), "w") as f:
        f.write("""<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd"><fontconfig>
<match target="font"><edit name="antialias" mode="assign"><bool>true</bool></edit>
<edit name="rgba" mode="assign"><const>rgb</const></edit>
<edit name="hinting" mode="assign"><bool>true</bool></edit>
<edit name="hintstyle" mode="assign"><const>hintslight</const></edit>
<edit name="lcdfilter" mode="assign"><const>lcddefault</const></edit></match></fontconfig>
""")
    with open(os.path.join(conf, "gtk-3.0", "settings.ini"), "w") as f:
        f.write("[Settings]\ngtk-cursor-blink=false\ngtk-xft-rgba=rgb\ngtk-xft-antialias=1\n")
    with open(os.path.join(conf, "glib-2.0", "settings", "keyfile"), "w") as f:
        f.write("[org/xfce/mousepad/preferences/view]\nuse-default-font=false\n"
                "font-name='Hack 9'\nshow-line-numbers=true\nhighlight-current-line=false\n"
                "color-scheme='tango'\n"
                "[org/xfce/mousepad/state/window]\nwidth=1500\nheight=960\n"
                "[org/xfce/mousepad/preferences/window]\nremember-size=true\n"
                "remember-position=false\nremember-state=false\n")
    with open(os.path.join(conf, "featherpad", "fp.conf"), "w") as f:
        f.write("[text]\nfont=\"DejaVu Sans Mono,9,-1,5,50,0,0,0,0,0\"\nlineNumbers=true\n"
                "noWrap=true\nsyntaxByDefault=true\ncurLineHighlight=-1\n"
                "[window]\nsize=@Size(1700 1000)\nremSize=false\n")


def prepare(work):
    settings(work)
    truth = {}
    for name, source, ext in (("psql", PSQL, "txt"), ("docker", DOCKER, "txt"),
                              ("settings", SETTINGS, "py"), ("deploy", DEPLOY, "yml")):
        variants, truth[name] = text_variants(source)
        for k, v in variants.items():
            with open(os.path.join(work, f"{name}.{k}.{ext}"), "w") as f:
                f.write(v)
    for name, make in (("customers", customers_page), ("logs", logs_page)):
        variants, truth[name] = make()
        for k, v in variants.items():
            with open(os.path.join(work, f"{name}.{k}.html"), "w") as f:
                f.write(v)
    with open(os.path.join(work, "lines.json"), "w") as f:
        json.dump(truth, f)


def read_gray(path):
    """A PGM of the image, as rows of bytes."""
    data = subprocess.run(["convert", path, "-depth", "8", "pgm:-"], check=True,
                          capture_output=True).stdout
    parts = data.split(maxsplit=4)
    w, h = int(parts[1]), int(parts[2])
    pixels = parts[4]
    return w, h, [pixels[y * w:(y + 1) * w] for y in range(h)]


def difference(a, b):
    """The pixels where two captures differ in any channel by more than a little."""
    mask = a + ".mask.png"
    subprocess.run(["convert", a, b, "-compose", "difference", "-composite", "-separate",
                    "-evaluate-sequence", "max", "-threshold", "10%", mask], check=True)
    return read_gray(mask)


def bands(mask, h):
    """Runs of rows holding changed pixels, runs closer than 3 rows joined."""
    rows = [y for y in range(h) if any(mask[y])]
    runs = []
    for y in rows:
        if runs and y - runs[-1][1] <= 3:
            runs[-1][1] = y
        else:
            runs.append([y, y])
    return runs


def box_in(mask, top, bottom):
    xs = [x for y in range(top, bottom + 1) for x, v in enumerate(mask[y]) if v]
    ys = [y for y in range(top, bottom + 1) if any(mask[y])]
    if not xs:
        return None
    return [min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1]


def truth(work, out):
    with open(os.path.join(work, "lines.json")) as f:
        lines = json.load(f)
    for name, expected in lines.items():
        base = os.path.join(work, f"{name}.A.png")
        _, h, values = difference(base, os.path.join(work, f"{name}.V.png"))
        found = [None] * len(expected)
        for parity, variant in ((0, "E"), (1, "O")):
            _, _, mask = difference(base, os.path.join(work, f"{name}.{variant}.png"))
            # A stray pixel or two (a caret's end) is not a line.
            runs = [r for r in bands(mask, h) if sum(sum(1 for v in mask[y] if v) for y in range(r[0], r[1] + 1)) >= 12]
            wanted = list(range(parity, len(expected), 2))
            if len(runs) != len(wanted):
                sys.exit(f"{name}/{variant}: {len(runs)} bands for {len(wanted)} lines: {runs}")
            for k, (top, bottom) in zip(wanted, runs):
                line = dict(expected[k])
                line["line"] = box_in(mask, top, bottom)
                if line["sensitive"]:
                    line["value"] = box_in(values, top, bottom)
                    if line["value"] is None:
                        sys.exit(f"{name}: no value pixels on line {k}: {line['text']}")
                found[k] = line
        shutil.copy(base, os.path.join(out, f"{name}.png"))
        subprocess.run(["optipng", "-quiet", os.path.join(out, f"{name}.png")], check=False,
                       capture_output=True) if shutil.which("optipng") else None
        with open(os.path.join(out, f"{name}.json"), "w") as f:
            json.dump({"image": f"{name}.png", "lines": found}, f, indent=1, ensure_ascii=False)


if __name__ == "__main__":
    if sys.argv[1] == "prepare":
        prepare(sys.argv[2])
    else:
        truth(sys.argv[2], sys.argv[3])
