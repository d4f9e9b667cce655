#!/usr/bin/env bash
# The LV2 bundle's Turtle as validators and hosts read it:
#   - lv2_validate (the LV2 schemas) finds no error, except lv2:portProperty lv2:enumeration and
#     lv2:toggled on parameters: the schema reserves port properties for ports, but hosts read
#     these two on parameters to offer menus and switches, so they stay;
#   - every choice and switch parameter's scale points are in the parameter's own units: one point
#     per entry, from its minimum to its maximum in equal steps, and known entries at their index;
#   - the version is a stable release for LV2 (even, non-zero minor version; even micro version);
#   - the maker has no e-mail that reads as a file (an empty `foaf:mbox <>`).
# The Turtle is read through sordi's N-Triples, so the checks do not depend on JUCE's layout.
# Usage: lv2_metadata.sh ARTEFACTS_DIR   (the Velmora_artefacts/<config> folder)
set -u
bundle="$1/LV2/Velmora.lv2"
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

for tool in lv2_validate sord_validate sordi; do
    command -v "$tool" >/dev/null || { echo "missing $tool (tools/install-deps.sh installs it)"; exit 1; }
done
files=("$bundle/manifest.ttl" "$bundle/dsp.ttl" "$bundle/ui.ttl")
for f in "${files[@]}"; do
    [ -f "$f" ] || { echo "FAIL: no $f"; exit 1; }
done

# 1. The schemas. Each error is a message line and the subject, predicate and object lines.
report=$(lv2_validate "${files[@]}" 2>&1)
verdict=$(/usr/bin/python3 - <<'PY' "$report"
import re, sys
lines = [l.strip() for l in sys.argv[1].splitlines() if l.strip() and not l.startswith("Skipping")]
kept, other, total = 0, [], None
i = 0
while i < len(lines):
    line = lines[i]
    if line.startswith("error:") or line.startswith("warning:"):
        triple = lines[i + 1:i + 4]
        i += 4
        port_hint = (line == "error: Subject not in domain <http://lv2plug.in/ns/lv2core#Port>"
                     and len(triple) == 3
                     and triple[1] == "http://lv2plug.in/ns/lv2core#portProperty"
                     and triple[2] in ("http://lv2plug.in/ns/lv2core#enumeration",
                                       "http://lv2plug.in/ns/lv2core#toggled"))
        if port_hint:
            kept += 1
        else:
            other.append(" | ".join([line] + triple))
        continue
    found = re.match(r"Found (\d+) errors", line)
    if found:
        total = int(found.group(1))
    i += 1
print(kept, total if total is not None else -1)
for o in other[:20]:
    print(o)
PY
)
read -r kept total <<<"$(head -n 1 <<<"$verdict")"
others=$(tail -n +2 <<<"$verdict")
if [ -z "$others" ] && [ "$total" = "$kept" ]; then
    pass "lv2_validate: no errors besides $kept enumeration/toggled hints on parameters"
else
    fail "lv2_validate reports $total errors, $kept of them the kept hints; the others:"
    echo "$others"
fi

# 2-4. The statements themselves, as N-Triples.
triples=$(mktemp)
trap 'rm -f "$triples"' EXIT
for f in "${files[@]}"; do sordi -i turtle -o ntriples "$f" "file://$f" >>"$triples" 2>/dev/null; done
checks=$(/usr/bin/python3 - <<'PY' "$triples"
import re, sys
from collections import defaultdict

LV2 = "http://lv2plug.in/ns/lv2core#"
RDF_VALUE = "http://www.w3.org/1999/02/22-rdf-syntax-ns#value"
LABEL = "http://www.w3.org/2000/01/rdf-schema#label"
term = r'(<[^>]*>|_:\S+|"(?:[^"\\]|\\.)*"(?:\^\^<[^>]*>|@\S+)?)'
graph = defaultdict(lambda: defaultdict(list))
for line in open(sys.argv[1], encoding="utf-8"):
    m = re.match(r"\s*%s\s+%s\s+%s\s*\.\s*$" % (term, term, term), line)
    if m:
        s, p, o = m.groups()
        graph[s][p.strip("<>")].append(o)

def literal(o):
    return re.match(r'"((?:[^"\\]|\\.)*)"', o).group(1)

def number(o):
    return float(literal(o))

problems, checked = [], 0
values = {}  # parameter id -> {label: value}
for subject, props in graph.items():
    points = props.get(LV2 + "scalePoint")
    if not points:
        continue
    pid = subject.strip("<>").rsplit(":", 1)[-1]
    low, high = number(props[LV2 + "minimum"][0]), number(props[LV2 + "maximum"][0])
    entries = sorted((number(graph[b][RDF_VALUE][0]), literal(graph[b][LABEL][0])) for b in points)
    values[pid] = {label: v for v, label in entries}
    n = len(entries)
    expected = [low + i * (high - low) / (n - 1) for i in range(n)]
    if any(abs(v - e) > 1e-6 for (v, _), e in zip(entries, expected)):
        problems.append("%s: scale points %s, range %g..%g" % (pid, [v for v, _ in entries], low, high))
    checked += 1

known = {("osc1Wave", "Sine"): 0, ("osc1Wave", "Saw"): 1, ("osc4Wave", "Triangle"): 3,
         ("arpMode", "Off"): 0, ("arpMode", "Sequence"): 6, ("arpRate", "1/16"): 3,
         ("seqPattern", "Octave Jump"): 1, ("drumMidiMode", "Drums"): 2}
for (pid, label), v in known.items():
    got = values.get(pid, {}).get(label)
    if got != v:
        problems.append("%s \"%s\" should be %d, is %s" % (pid, label, v, got))

plugin = graph.get("<urn:velmora:velmora>", {})
minor = [int(literal(o)) for o in plugin.get(LV2 + "minorVersion", [])]
micro = [int(literal(o)) for o in plugin.get(LV2 + "microVersion", [])]
if len(minor) != 1 or len(micro) != 1 or minor[0] == 0 or minor[0] % 2 or micro[0] % 2:
    problems.append("version %s.%s is a development release for LV2" % (minor, micro))

for s, props in graph.items():
    for o in props.get("http://xmlns.com/foaf/0.1/mbox", []):
        if not o.startswith("<mailto:"):
            problems.append("foaf:mbox %s is no e-mail address" % o)

print("%d %d.%d" % (checked, minor[0] if minor else -1, micro[0] if micro else -1))
for p in problems:
    print(p)
PY
)
read -r points version <<<"$(head -n 1 <<<"$checks")"
problems=$(tail -n +2 <<<"$checks")
[ "${points:-0}" -ge 20 ] && pass "scale points of $points choice and switch parameters read" \
    || fail "expected the choice and switch parameters' scale points, found ${points:-none}"
if [ -z "$problems" ]; then
    pass "scale points in plain units, LV2 version $version (stable), no e-mail that is a file"
else
    fail "metadata:"
    echo "$problems"
fi

echo "$failures failed"
[ "$failures" -eq 0 ]
