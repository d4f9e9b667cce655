#!/usr/bin/python3
"""Corrects the Turtle that JUCE 7.0.5 writes into an LV2 bundle (run after JUCE's own step).

- Scale points of choice and switch parameters: JUCE writes them normalised (0, 0.333, ...) while
  the parameter's range is in plain units (0..3), so a host's generic UI picks the wrong entry.
  They become plain values: the i-th of n points is minimum + i * (maximum - minimum) / (n - 1).
- The presets' state key (the plug-in's "Program" property) gets a declaration.
- The plug-in is declared a doap:Project, the subject its doap properties need.
- ui.ttl: ui:noUserResize is a feature, not extension data; opts:interface is extension data,
  not a feature.
- An empty maker e-mail (written as `foaf:mbox <>`, a relative link to the bundle) is left out.
The enumeration and toggled port properties on parameters stay: the LV2 schema reserves
lv2:portProperty for ports, but hosts read these two on parameters to offer menus and switches.

Running it again on corrected files changes nothing.
Usage: fix-lv2-turtle.py BUNDLE_DIR
"""

import re
import sys
from pathlib import Path


def plain_number(value):
    """Writes a float the way JUCE writes numbers: integral values without a fraction."""
    if value == int(value):
        return str(int(value))
    return repr(round(value, 6))


def fix_scale_points(statement):
    """One parameter's statement with its scale points in the parameter's own units."""
    minimum = re.search(r"\n\tlv2:minimum (\S+)", statement)
    maximum = re.search(r"\n\tlv2:maximum (\S+)", statement)
    values = list(re.finditer(r"(\n\t\trdf:value )(\S+)( ;)", statement))
    if not values or minimum is None or maximum is None:
        return statement

    low, high = float(minimum.group(1)), float(maximum.group(1))
    step = (high - low) / (len(values) - 1) if len(values) > 1 else 0.0
    pieces, last = [], 0
    for index, match in enumerate(values):
        pieces.append(statement[last:match.start(2)])
        pieces.append(plain_number(low + index * step))
        last = match.end(2)
    pieces.append(statement[last:])
    return "".join(pieces)


def fix_dsp(text):
    # Statements are separated by blank lines; labels never hold a line break.
    statements = text.split("\n\n")
    statements = [fix_scale_points(s) if "\ta lv2:Parameter ;" in s else s for s in statements]
    text = "\n\n".join(statements)

    text = text.replace("\t\tfoaf:mbox <> ;\n", "")

    # The plug-in's own statement is the only one typed as a plug-in in this file.
    text = re.sub(r"\n\ta (lv2:InstrumentPlugin|lv2:Plugin) ;\n", r"\n\ta \1 , doap:Project ;\n", text, count=1)
    return text


def fix_manifest(text, plugin_uri):
    program = "<%s:Program>" % plugin_uri
    declaration = (program + "\n"
                   "\ta rdf:Property ;\n"
                   "\trdfs:label \"Program\" ;\n"
                   "\trdfs:comment \"Index of the factory program a preset selects.\" ;\n"
                   "\trdfs:range xsd:int .\n\n")
    if program in text and (program + "\n\ta rdf:Property") not in text:
        if "@prefix rdf:" not in text:
            text = text.replace("@prefix rdfs:",
                                "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n@prefix rdfs:", 1)
        first_preset = text.find("\ta pset:Preset ;")
        start = text.rfind("\n\n", 0, first_preset) + 2 if first_preset >= 0 else len(text)
        text = text[:start] + declaration + text[start:]
    return text


def remove_from_list(text, predicate, item):
    """Drops `item` from the object list of `predicate` (one object per line, JUCE's layout)."""
    pattern = re.compile(r"(\t%s\n(?:\t\t[^\n]*,\n)*?)\t\t%s ,\n" % (re.escape(predicate), re.escape(item)))
    text = pattern.sub(r"\1", text)
    # The item as the list's last entry: the previous entry takes its terminator.
    pattern = re.compile(r"(\t%s\n(?:\t\t[^\n]*,\n)*?\t\t[^\n]*) ,\n\t\t%s ([;.])\n" % (re.escape(predicate), re.escape(item)))
    return pattern.sub(r"\1 \2\n", text)


def fix_ui(text):
    text = remove_from_list(text, "lv2:extensionData", "ui:noUserResize")
    return remove_from_list(text, "lv2:optionalFeature", "opts:interface")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    bundle = Path(sys.argv[1])
    manifest = bundle / "manifest.ttl"
    if not manifest.is_file():
        sys.exit("fix-lv2-turtle: no manifest.ttl in %s" % bundle)

    found = re.search(r"^<([^>]+)>\n\ta lv2:Plugin ;", manifest.read_text(encoding="utf-8"), re.M)
    if found is None:
        sys.exit("fix-lv2-turtle: %s names no plug-in" % manifest)
    plugin_uri = found.group(1)

    fixes = {"manifest.ttl": lambda t: fix_manifest(t, plugin_uri),
             "dsp.ttl": fix_dsp,
             "ui.ttl": fix_ui}
    for name, fix in fixes.items():
        path = bundle / name
        if path.is_file():
            text = path.read_text(encoding="utf-8")
            fixed = fix(text)
            if fixed != text:
                path.write_text(fixed, encoding="utf-8")


if __name__ == "__main__":
    main()
