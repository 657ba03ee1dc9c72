#!/usr/bin/env python3
"""The JSON Schemas of stagedoc schema --json, held to a real validator.

Every dump of the fuzzers' seeds, of the files in unusual forms and of the
example game folder (its templates and the generators' results) is valid
under its format's schema; every broken dump of the table below is
refused by the schema and by stagedoc build alike.

  check_json_schemas.py --stagedoc PATH --unusual PATH --formats INC --corpus DIR --work DIR
                        --example-game PATH --tools PATH...

--unusual is unusual_files, which writes the files in unusual forms;
--formats is src/inspect/document_formats.inc, which names each format's
fuzz target, whose seeds --corpus holds; --example-game writes the example
game folder, in which the --tools (the generators) then run; --work is
emptied and written.
"""
import argparse
import copy
import json
import pathlib
import re
import shutil
import subprocess
import sys

import jsonschema

parser = argparse.ArgumentParser()
for option in ("--stagedoc", "--unusual", "--formats", "--corpus", "--work", "--example-game"):
    parser.add_argument(option, required=True)
parser.add_argument("--tools", nargs="+", required=True)
options = parser.parse_args()
stagedoc, corpus, work = options.stagedoc, pathlib.Path(options.corpus), pathlib.Path(options.work)
unusual = work / "unusual"
game = work / "example-game"
# Each format's name and fuzz target, from its DOCUMENT_FORMAT line.
targets = dict(
    re.findall(r'^DOCUMENT_FORMAT\(\w+, \w+, "(\w+)",.* "(\w+)", \d+\)$',
               pathlib.Path(options.formats).read_text(encoding="utf-8"), re.M))
failures = []


def run(*arguments):
    return subprocess.run([stagedoc, *arguments], capture_output=True)


def schema_of(format_name):
    first, second = run("schema", "--json", format_name), run("schema", "--json", format_name)
    assert first.returncode == 0, first.stderr.decode()
    assert first.stdout == second.stdout, format_name + ": two runs differ"
    schema = json.loads(first.stdout)
    jsonschema.Draft202012Validator.check_schema(schema)
    return schema, len(first.stdout)


def dump_of(format_name, path):
    """The dump of the file, of its format or, for None, the format its name says."""
    out = work / "dump.json"
    result = run("dump", *(["--format", format_name] if format_name else []), str(path), "-o", str(out))
    assert result.returncode == 0, f"{path}: {result.stderr.decode()}"
    return json.loads(out.read_text(encoding="utf-8"))


def refusals(validator, document):
    return list(validator.iter_errors(document))


# JSON pointers into a document.
def parts(pointer):
    return [int(part) if part.isdigit() else part for part in pointer.split("/")[1:]]


def put(pointer, value):
    def change(document):
        *path, last = parts(pointer)
        for part in path:
            document = document[part]
        document[last] = value
    return change


def drop(pointer):
    def change(document):
        *path, last = parts(pointer)
        for part in path:
            document = document[part]
        del document[last]
    return change


def shorten(pointer):
    def change(document):
        *path, last = parts(pointer)
        for part in path:
            document = document[part]
        document[last].pop()
    return change


def image_byte_set(number, offset):
    """Sets the image byte at `offset` of the command of `number`."""
    def change(document):
        for command in document["commands"]:
            if command["commandNumber"] == number:
                image = command["payload"]["image"]
                digits = "".join(image) if isinstance(image, list) else image
                command["payload"]["image"] = digits[:2 * offset] + "01" + digits[2 * offset + 2:]
                return
        raise AssertionError(f"no command {number}")
    return change


def payload_of_other_number(document):
    """A command that keeps its payload but takes another layout's number."""
    document["commands"][0]["commandNumber"] = document["commands"][1]["commandNumber"]


# (format, seed of its fuzz target, what is broken, the change)
broken = [
    ("flow", "every-command-number", "a 32-bit value out of range", put("/wordA", 2**31)),
    ("flow", "every-command-number", "a 32-bit value out of range below", put("/wordB", -2**31 - 1)),
    ("flow", "every-command-number", "an 8-bit value out of range", put("/commands/0/headByte", 256)),
    ("flow", "every-command-number", "a signed 8-bit number out of range", put("/commands/0/commandNumber", 128)),
    ("flow", "every-command-number", "a missing key", drop("/wordB")),
    ("flow", "every-command-number", "a missing payload", drop("/commands/0/payload")),
    ("flow", "every-command-number", "a number as a string", put("/wordA", "0")),
    ("flow", "every-command-number", "a fraction", put("/wordA", 0.5)),
    ("flow", "every-command-number", "a block as a number", put("/bytesA", 0)),
    ("flow", "every-command-number", "a block a byte short", put("/bytesA", "00" * 9)),
    ("flow", "every-command-number", "a block a byte long", put("/bytesA", "00" * 11)),
    ("flow", "every-command-number", "a block of odd digits", put("/bytesA", "0" * 19)),
    ("flow", "every-command-number", "a block that is not hex", put("/bytesA", "ZZ" * 10)),
    ("flow", "every-command-number", "a payload of another layout", put("/commands/0/payload/layout", 2)),
    ("flow", "every-command-number", "a payload under another layout's number", payload_of_other_number),
    ("flow", "every-command-number", "a payload beside a number without one", put("/commands/27/payload", {"layout": 1})),
    ("flow", "every-command-number", "an image a byte short", put("/commands/0/payload/image", "00" * 37)),
    ("flow", "every-command-number", "a byte of layout 19's gap not 00", image_byte_set(19, 14)),
    ("flow", "every-command-number", "a byte of layout 19's text in the image not 00", image_byte_set(19, 20)),
    ("flow", "every-command-number", "an unknown key", put("/extra", 1)),
    ("flow", "every-command-number", "an unknown key in a command", put("/commands/1/extra", 1)),
    ("flow", "every-command-number", "a verbatim text of one byte", put("/text", {"sjis": "41"})),
    ("flow", "every-command-number", "a verbatim text's count that stores bytes", put("/text", {"count": 2})),
    ("flow", "every-command-number", "a list's count that is not negative", put("/conditions", {"count": 0, "elements": []})),
    ("flow", "every-command-number", "a list's count beside elements", put("/conditions", {"count": -1, "elements": [{}]})),
    ("flow", "every-command-number", "a list as an object", put("/commands", {})),
    ("flow", "every-command-number", "another format's name", put("/format", "character")),
    ("flow", "every-command-number", "bytes behind the record of odd digits", put("/bytesBehind", "0")),
    ("character", "example-default", "a 16-bit value out of range", put("/shortA", 32768)),
    ("character", "example-default", "a fixed array a value short", shorten("/shortsA")),
    ("character", "example-default", "a fixed array's value out of range", put("/shortsA/0", -32769)),
    ("character", "example-default", "a record in a fixed array without a key", drop("/triplets/0/firstByte")),
    ("character", "example-default", "a block line of the wrong length", put("/bytesC/0", "00" * 15)),
    ("character", "example-default", "a block of too many lines", put("/bytesC", ["00" * 16] * 4)),
    ("character", "example-default", "a text with a zero byte", put("/name", "a\u0000b")),
    ("character", "example-default", "a text's bytes with a zero byte", put("/name", {"sjis": "4100"})),
    ("character", "example-default", "a text as a number", put("/name", 1)),
    ("character", "example-default", "a text's stored count that stores bytes", put("/name.stored", {"count": 2})),
    ("character", "example-default", "bytes behind a text not from its zero", put("/name.stored", {"bytesBehind": "41"})),
    ("character", "example-default", "a text's stored form of an unknown key", put("/name.stored", {"bytes": "00"})),
    ("character", "example-default", "a flow without a key", drop("/flows/0/wordA")),
    ("stage", "every-record-kind", "a table of a row too few", shorten("/table")),
    ("stage", "every-record-kind", "a table row's text as a number", put("/table/0/text", 0)),
    ("stage", "every-record-kind", "an item effect's count that is not negative", put("/palette/items/0/effects", {"count": 1, "elements": []})),
    ("stage", "every-record-kind", "a payload beside an effect without one", put("/palette/items/0/effects/0/payload", "00")),
    ("stage", "every-record-kind", "effect 2 without its block", put("/palette/items/0/effects/0/effectNumber", 2)),
    ("stage", "every-record-kind", "a negative count of a list with elements", put("/numberedPieces/elements", [{}])),
    ("stage", "every-record-kind", "a palette without its items", drop("/palette/items")),
    ("worldmap", "example", "a header of a value too many", put("/header", [0] * 12)),
    ("worldmap", "example", "a number list's value out of range", put("/numbers/0", 2**31)),
    ("worldmap", "example", "an event's record without its second text", drop("/events/0/records/0/text2")),
    ("stageevent", "example", "a text as an array", put("/text", ["41"])),
    ("stageevent", "example", "a record's value as null", put("/records/0/values/0", None)),
]


def check_dumps(schemas):
    files = []
    for format_name in schemas:
        files += [(format_name, path) for path in sorted((corpus / targets[format_name]).iterdir())]
        files += [(format_name, path) for path in sorted((unusual / format_name).iterdir())]
    files += [(None, path) for path in sorted(game.iterdir()) if re.search(r"\.(stg4_1010|cha|flw|dat)$", path.name, re.I)]
    for format_name, path in files:
        document = dump_of(format_name, path)
        validator = jsonschema.Draft202012Validator(schemas[document["format"]][0])
        for error in refusals(validator, document)[:3]:
            failures.append(f"{path}: {error.json_path}: {error.message[:200]}")
    return len(files)


def check_broken(schemas):
    refused = 0
    bases = {}
    for format_name, seed, what, change in broken:
        schema = schemas[format_name][0]
        key = (format_name, seed)
        if key not in bases:
            bases[key] = dump_of(format_name, corpus / targets[format_name] / seed)
            (work / "base.json").write_text(json.dumps(bases[key], ensure_ascii=False), encoding="utf-8")
            built = run("build", "--format", format_name, str(work / "base.json"), str(work / "base.out"))
            if built.returncode != 0:
                failures.append(f"{format_name}/{seed}: the unbroken dump does not build: {built.stderr.decode()}")
        document = copy.deepcopy(bases[key])
        change(document)
        path = work / "broken.json"
        path.write_text(json.dumps(document, ensure_ascii=False), encoding="utf-8")
        by_schema = bool(refusals(jsonschema.Draft202012Validator(schema), document))
        built = run("build", "--format", format_name, str(path), str(work / "broken.out"))
        by_build = built.returncode != 0
        if not by_schema:
            failures.append(f"{format_name}: {what}: the schema accepts it")
        if not by_build:
            failures.append(f"{format_name}: {what}: build accepts it")
        refused += by_schema and by_build
    return refused


def main():
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    subprocess.run([options.unusual, str(unusual)], check=True)
    subprocess.run([options.example_game, str(game)], check=True, capture_output=True)
    for tool in options.tools:
        subprocess.run([tool], cwd=game, check=True, capture_output=True)
    assert len(targets) == 5, targets
    schemas = {format_name: schema_of(format_name) for format_name in targets}
    dumped = check_dumps(schemas)
    refused = check_broken(schemas)
    for format_name, (_, size) in schemas.items():
        print(f"{format_name}: schema of {size} bytes")
    print(f"{dumped} dumps valid under their schemas; {refused} of {len(broken)} broken dumps refused by both the schema and build")
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


sys.exit(main())
