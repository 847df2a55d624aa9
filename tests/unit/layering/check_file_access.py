#!/usr/bin/env python3
"""Holds plugin/ and sdk/ to opening files only through the platform layer
(sdk/win/files.h): the simulator's paths are UTF-8, and the narrow C, C++ and
Windows file calls would read them in the ANSI code page on Windows, so a
pilot's X-Plane folder with a non-ASCII name would break them."""
import os
import re
import shutil
import sys
import tempfile

# The platform layer itself is where the real calls live; the FMOD stand-in
# opens names as the library does (narrow names in the ANSI code page), so
# that a plug-in passing a narrow UTF-8 path fails there as it would for real.
EXEMPT = ("sdk/win/", "sdk/fmod/standin/")
SCANNED = ("plugin", "sdk")

NARROW_HEADER = re.compile(
    r"^\s*#\s*include\s*<(fstream|filesystem|dirent\.h|sys/stat\.h|fcntl\.h|io\.h)>")
# A name not reached through an object or another namespace ("x.open(",
# "platform::remove(" are fine; "std::fopen(" and "::fopen(" are not).
FREE = r"(?<![\w.>:])(?:(?:std)?::)?"
NARROW_CALLS = [
    (re.compile(FREE + r"(fopen|freopen|fdopen|_wfopen|_fsopen|_wopen|_open|opendir|"
                r"readdir|scandir|mkdir|_mkdir|rmdir|unlink|_unlink|stat|lstat|_stat\w*|"
                r"chmod|fchmod|truncate|realpath|tmpfile)\s*\("), "the C file call {}"),
    (re.compile(r"(?<![\w.>:])(::open)\s*\("), "the POSIX call {}"),
    (re.compile(r"\bstd::(?:basic_)?([io]?fstream|filebuf)\b"), "the file stream std::{}"),
    (re.compile(r"\bstd::(filesystem)\b"), "std::{}"),
    (re.compile(r"\b(stbi_(?:load|loadf|load_16|info|is_hdr|is_16_bit)|stbi_\w+_from_file)\s*\("),
     "the stb_image file call {}"),
    (re.compile(r"\b((?:Create|Delete|Copy|Move|Replace)File\w*|CreateDirectory\w*|"
                r"FindFirstFile\w*|GetFileAttributes\w*|LoadLibrary\w*)\s*\("),
     "the Windows file call {}"),
]
# remove(path) and rename(from, to) of <cstdio>; std::remove(first, last,
# value), the algorithm, and methods named remove are fine.
FILE_REMOVE = re.compile(FREE + r"(remove|rename)\s*\(")


COMMENT_OR_LITERAL = re.compile(
    r"//[^\n]*|/\*.*?(?:\*/|$)|\"(?:\\.|[^\"\\\n])*\"?|'(?:\\.|[^'\\\n])*'?", re.S)


def code_only(text):
    """The text with comments and the insides of string and character
    literals blanked, line breaks kept, so messages and notes never match."""
    def blank(m):
        t = m.group(0)
        if t.startswith("/"):
            return "\n" * t.count("\n")
        return t[0] * 2
    return COMMENT_OR_LITERAL.sub(blank, text)


def arguments(line, start):
    """The top-level arguments of the call whose '(' is at start (this line only)."""
    depth, args, current = 0, [], ""
    for ch in line[start:]:
        if ch == "(":
            depth += 1
            if depth == 1:
                continue
        elif ch == ")":
            depth -= 1
            if depth == 0:
                args.append(current)
                return args
        elif ch == "," and depth == 1:
            args.append(current)
            current = ""
            continue
        current += ch
    return None


def is_file_call(line, match):
    args = arguments(line, match.end() - 1)
    if args is None:
        return False
    wanted = 1 if match.group(1) == "remove" else 2
    if len(args) != wanted:
        return False
    qualified = "::" in match.group(0)
    # An unqualified call is the C library's when it takes a path.
    return qualified or "c_str()" in args[0] or '""' in args[0]


def check(root):
    faults = []
    for top in SCANNED:
        for folder, _, names in sorted(os.walk(os.path.join(root, top))):
            for name in sorted(names):
                if not name.endswith((".h", ".hpp", ".cpp", ".c")):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                if rel.startswith(EXEMPT):
                    continue
                with open(path, encoding="utf-8") as f:
                    raw_text = f.read()
                raw_lines = raw_text.split("\n")
                for number, line in enumerate(code_only(raw_text).split("\n"), 1):
                    where = f"{rel}:{number}"
                    m = NARROW_HEADER.match(raw_lines[number - 1])
                    if m:
                        faults.append(f"{where}: includes <{m.group(1)}>")
                    for pattern, what in NARROW_CALLS:
                        for m in pattern.finditer(line):
                            faults.append(f"{where}: uses {what.format(m.group(1))}")
                    for m in FILE_REMOVE.finditer(line):
                        if is_file_call(line, m):
                            faults.append(f"{where}: uses the C file call {m.group(1)}")
    return [f + " (open files through sdk/win/files.h)" for f in faults]


def self_test(root):
    """The check must notice each kind of narrow call and pass the look-alikes."""
    bad = {
        "std::fopen(path.c_str(), \"r\");": "fopen",
        "FILE* f = fopen(name, \"rb\");": "fopen",
        "std::ifstream in(path);": "std::ifstream",
        "auto s = std::make_unique<std::ofstream>(path);": "std::ofstream",
        "std::filesystem::create_directories(folder, ec);": "std::filesystem",
        "std::remove(temp.c_str());": "remove",
        "rename(from.c_str(), to.c_str());": "rename",
        "remove(\"X-Wemp.conf.tmp\");": "remove",
        "if (stat(path.c_str(), &st) == 0) {}": "stat",
        "DIR* d = opendir(folder);": "opendir",
        "stbi_uc* p = stbi_load(path, &w, &h, &c, 3);": "stbi_load",
        "HANDLE h = CreateFileA(p, 0, 0, 0, 0, 0, 0);": "CreateFileA",
        "int fd = ::open(p, 0);": "::open",
    }
    good = [
        "v.erase(std::remove(v.begin(), v.end(), c), v.end());",
        "stations.remove(packet.source);",
        "hooks_.secretStore().remove(kEntry);",
        "void remove(const std::string& callsign);",
        "open(host, port);",
        "socket.is_open();",
        "FILE* f = platform::openFile(path, \"r\");",
        "platform::removeFile(temp);",
        "log(\"could not fopen(x) or std::ifstream\"); // std::remove(a.c_str())",
        "stbi_load_from_memory(bytes, n, &w, &h, &c, 3);",
    ]
    missed, wrong = [], []
    with tempfile.TemporaryDirectory() as tmp:
        os.makedirs(os.path.join(tmp, "plugin", "core"))
        for i, line in enumerate(list(bad) + good):
            with open(os.path.join(tmp, "plugin", "core", f"zz{i:02}.cpp"), "w") as f:
                f.write(line + "\n")
        with open(os.path.join(tmp, "plugin", "core", "zz_include.h"), "w") as f:
            f.write("#include <fstream>\n")
        faults = check(tmp)
    for i, (line, word) in enumerate(bad.items()):
        if not any(f"zz{i:02}.cpp" in f and word in f for f in faults):
            missed.append(line)
    if not any("zz_include.h" in f and "<fstream>" in f for f in faults):
        missed.append("#include <fstream>")
    for i, line in enumerate(good, len(bad)):
        if any(f"zz{i:02}.cpp" in f for f in faults):
            wrong.append(line)
    return missed, wrong


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../..")
    faults = check(root)
    for f in faults:
        print(f)
    missed, wrong = self_test(root)
    for m in missed:
        print(f"the check did not notice: {m}")
    for w in wrong:
        print(f"the check wrongly flagged: {w}")
    if faults or missed or wrong:
        return 1
    print("every file of plugin/ and sdk/ is opened through the platform layer")
    return 0


if __name__ == "__main__":
    sys.exit(main())
