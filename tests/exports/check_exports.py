#!/usr/bin/env python3
"""Every function an installed header declares for users links.

Reads clang's JSON dump of one unit that includes every installed header
(the standard library, Boost, GMP and utf8proc come from a precompiled
header, which the dump leaves out), finds the functions and variables that
a user's unit would call or name without defining them itself, and checks
each against the dynamic symbols of the libraries of the target whose
headers declare it: the library and the ones it links (for a platform
header, every library on its own, since each carries the platform's headers
to its users).

A declaration counts when it is outside a template (its instantiations are
the user's own), outside the hidden namespaces `detail` and `internal` and
an unnamed namespace, not inline, constexpr, defaulted, deleted or pure in
any of its declarations, has no body in the headers, and is not a private
member that no code of the headers refers to.

With --abi it checks instead that each library still exports every symbol
of its list in tests/exports/abi/<library>.symbols, the symbols it exported
when the list was written for the ABI version the libraries carry
(SUITE_ABI_VERSION, their SONAME lib<name>.so.<version>): a symbol gone or
renamed while that version stays is a program built before that fails to
load or at its first call. The test suite_abi fails then, and asks for the
bump. A symbol the list lacks breaks nothing: it is reported, and the list
refreshed with --abi-write. A list holds every defined dynamic symbol
(`nm -D --defined-only`: functions, variables, typeinfo and vtables, those
of the hidden namespaces among them, since the headers' inline code calls
them), except the standard library's template instantiations and the
typeinfo of built-in types, which every program that uses them makes
itself.

Usage: check_exports.py CONFIG [--list | --abi | --abi-write]
CONFIG is the file the build writes (cmake/suite.cmake,
suite_exports_test): lines of `key<TAB>value...`. With --list, every
declaration checked is printed too, with its header and symbol. With
--abi-write, the lists of tests/exports/abi/ are written for the libraries
as built (`cmake --build build/release --target suite_abi_symbols`).
"""

import os
import re
import subprocess
import sys
import tempfile

SKIP = 77

# The kinds of node whose members a user's program links to as they are
# declared. Inside any other (a template, a partial specialization, a body,
# an expression) a declaration is the user's own to instantiate or define.
def allowed_context(kind):
    return kind in ("TranslationUnitDecl", "NamespaceDecl", "LinkageSpecDecl",
                    "CXXRecordDecl", "ClassTemplateSpecializationDecl",
                    "FriendDecl", "ExportDecl")

FUNCTION_KINDS = ("FunctionDecl", "CXXMethodDecl", "CXXConstructorDecl",
                  "CXXDestructorDecl", "CXXConversionDecl")
HIDDEN_NAMESPACES = ("detail", "internal")


class Node:
    __slots__ = ("kind", "name", "mangled", "flags", "file", "line",
                 "has_body", "usable", "parent", "storage", "in_class",
                 "access", "member_access")

    def __init__(self, parent):
        self.kind = None
        self.name = None
        self.mangled = None
        self.flags = set()
        self.file = None
        self.line = None
        self.has_body = False
        self.parent = parent
        self.storage = None
        self.in_class = False
        # A member's access, and a class's access at the member being read.
        self.access = "public"
        self.member_access = "public"
        # Whether a declaration here is one a user's program links to.
        self.usable = parent is None or parent.usable


def scalar(text):
    text = text.rstrip(",")
    if text.startswith('"'):
        # Keys and the values read here have no escapes but \" and \\.
        return text[1:-1].replace('\\"', '"').replace("\\\\", "\\")
    return text


def scan(stream, on_decl):
    """Walks the dump line by line (clang writes one member per line) and
    calls on_decl(node) for each function or variable declaration."""
    # Each frame: (key, node or None); node frames are the objects of "inner".
    frames = []
    node = None
    last_file = None
    last_line = None
    loc_depth = None
    for raw in stream:
        s = raw.strip()
        if not s:
            continue
        if s[0] in "}]":
            key, n = frames.pop()
            if n is not None:
                if n.kind in FUNCTION_KINDS or n.kind == "VarDecl":
                    on_decl(n)
                node = n.parent
            elif key == "loc" and loc_depth == len(frames):
                node.file, node.line = last_file, last_line
                loc_depth = None
            continue
        if s.startswith(("{}", "[]")):
            continue
        if s[0] in "{[":
            # An element of an array: a node when the array is "inner".
            in_inner = frames and frames[-1][0] == "inner"
            if s[0] == "{" and (in_inner or not frames):
                n = Node(node)
                frames.append((None, n))
                node = n
            else:
                frames.append(("[elem]", None))
            continue
        colon = s.find('": ')
        key = s[1:colon]
        value = s[colon + 3:]
        if value in ("{", "["):
            frames.append((key, None))
            n = frames[-2][1]
            # An unnamed namespace has no "name" member before its members.
            if key == "inner" and n is not None and n.kind == "NamespaceDecl" and n.name is None:
                n.usable = False
            if key == "loc" and frames[-2][1] is not None:
                loc_depth = len(frames) - 1
            continue
        if value.startswith("{}") or value.startswith("[]"):
            continue
        # A scalar member.
        owner_key = frames[-1][0] if frames else None
        if key == "file" and owner_key != "includedFrom":
            last_file = scalar(value)
            continue
        if key == "line" and owner_key != "includedFrom":
            last_line = int(scalar(value))
            continue
        if frames and frames[-1][1] is not None:
            n = frames[-1][1]
            if key == "kind":
                n.kind = scalar(value)
                p = n.parent
                if p is not None:
                    if n.kind in ("CompoundStmt", "CXXTryStmt") and p.kind in FUNCTION_KINDS:
                        p.has_body = True
                    if not allowed_context(p.kind):
                        n.usable = False
                    n.in_class = p.kind in ("CXXRecordDecl", "ClassTemplateSpecializationDecl")
                    if n.in_class:
                        n.access = p.member_access
            elif key == "tagUsed":
                n.member_access = "private" if scalar(value) == "class" else "public"
            elif key == "access" and n.kind == "AccessSpecDecl" and n.parent is not None:
                n.parent.member_access = scalar(value)
            elif key == "name":
                n.name = scalar(value)
                if n.kind == "NamespaceDecl" and n.name in HIDDEN_NAMESPACES:
                    n.usable = False
            elif key == "mangledName":
                n.mangled = scalar(value)
            elif key == "storageClass":
                n.storage = scalar(value)
            elif key in ("inline", "constexpr", "pure", "explicitlyDeleted",
                         "isImplicit", "init", "isReferenced", "isUsed"):
                n.flags.add(key)
            elif key == "explicitlyDefaulted":
                n.flags.add("defaulted")


def read_config(path):
    config = {}
    with open(path) as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            config.setdefault(parts[0], []).append(parts[1:])

    def one(key):
        return config[key][0][0] if key in config and config[key][0] else ""
    return config, one


def dynamic_symbols(nm, path):
    """The symbols a shared library defines in its dynamic table."""
    out = subprocess.run([nm, "-D", "--defined-only", path], stdout=subprocess.PIPE,
                         text=True, check=True).stdout
    return set(line.split()[-1] for line in out.splitlines() if line.strip())


def demangle(names):
    return subprocess.run(["c++filt"], input="\n".join(names), stdout=subprocess.PIPE,
                          text=True).stdout.splitlines()


# The namespaces whose instantiations a library exports by the way (weak
# definitions of the standard library's templates, made wherever they are
# used): no program needs them from the library.
FOREIGN_NAMESPACES = ("std", "__gnu_cxx", "__cxxabiv1")


def top_name(mangled):
    """The outermost name of a mangled symbol: its namespace (or class, or
    function at namespace scope); "std" for the standard library's; None for
    a special name of no named entity (the typeinfo of a function type)."""
    if not mangled.startswith("_Z"):
        return mangled  # a C name
    s = mangled[2:]
    # typeinfo, its name, vtable, VTT, guard variable, TLS init and wrapper.
    if s[:2] in ("TV", "TI", "TS", "TT", "GV", "TH", "TW"):
        s = s[2:]
    else:
        # Thunks: a this-adjustment (Th, Tv) or a covariant return (Tc).
        m = re.match(r"T[hv]n?\d+_(?:n?\d+_)?|Tc(?:[hv]n?\d+_(?:n?\d+_)?){2}", s)
        if m:
            s = s[m.end():]
    # A local entity (a static of a function) is named inside its function.
    while s.startswith("Z"):
        s = s[1:]
    if s.startswith("N"):
        s = s[1:].lstrip("rVK").lstrip("RO")
    if s.startswith("St"):
        return "std"
    m = re.match(r"\d+", s)
    if not m:
        return None
    return s[m.end():m.end() + int(m.group(0))]


def abi_symbols(nm, path):
    """The symbols of a library that programs may link to: its dynamic
    symbols but the standard library's and the typeinfo of built-in types."""
    kept = set()
    for sym in dynamic_symbols(nm, path):
        top = top_name(sym)
        if top is not None and top not in FOREIGN_NAMESPACES:
            kept.add(sym)
    return kept


def abi_list_path(lists, lib):
    return os.path.join(lists, "%s.symbols" % lib)


def read_abi_list(path):
    """(ABI version, symbols) of a list file, or None when there is none."""
    if not os.path.exists(path):
        return None
    version, symbols = None, set()
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            if line.startswith("abi "):
                version = line[4:].strip()
            else:
                symbols.add(line)
    return version, symbols


def abi_main(config_path, write):
    config, one = read_config(config_path)
    nm = one("nm")
    version = one("abi")
    lists = one("abi_lists")
    libraries = {r[0]: r[1] for r in config.get("library", [])}
    refresh = "cmake --build build/release --target suite_abi_symbols"
    current = {lib: abi_symbols(nm, path) for lib, path in libraries.items()}
    if write:
        os.makedirs(lists, exist_ok=True)
        for lib in sorted(libraries):
            with open(abi_list_path(lists, lib), "w") as f:
                f.write("# lib%s.so.%s: the symbols it exports (nm -D --defined-only of the\n"
                        "# release build, the standard library's instantiations left out),\n"
                        "# mangled. Written by `%s`;\n"
                        "# the test suite_abi fails when one goes while the ABI version stays\n"
                        "# (tests/exports/check_exports.py, docs/design/package.md).\n"
                        % (lib, version, refresh))
                f.write("abi %s\n" % version)
                for sym in sorted(current[lib]):
                    f.write(sym + "\n")
        for name in sorted(os.listdir(lists)):
            if name.endswith(".symbols") and name[:-len(".symbols")] not in libraries:
                os.remove(os.path.join(lists, name))
        print("wrote the symbol lists of ABI %s of %d libraries in %s" % (version, len(libraries), lists))
        return 0

    failed = False
    notes = []
    listed_libs = set(n[:-len(".symbols")] for n in os.listdir(lists) if n.endswith(".symbols")) \
        if os.path.isdir(lists) else set()
    for lib in sorted(listed_libs - set(libraries)):
        print("lib%s: listed in %s but no longer built: bump SUITE_ABI_VERSION (CMakeLists.txt) "
              "with its line in CHANGELOG.md, then run `%s`" % (lib, lists, refresh))
        failed = True
    for lib in sorted(libraries):
        listed = read_abi_list(abi_list_path(lists, lib))
        if listed is None:
            print("lib%s: no list of its symbols in %s: run `%s`" % (lib, lists, refresh))
            failed = True
            continue
        listed_version, listed_symbols = listed
        if listed_version != version:
            print("lib%s: its list was written for ABI %s, the libraries are ABI %s (SUITE_ABI_VERSION): "
                  "run `%s` to list the symbols of ABI %s" % (lib, listed_version, version, refresh, version))
            failed = True
            continue
        gone = sorted(listed_symbols - current[lib])
        added = sorted(current[lib] - listed_symbols)
        if gone:
            for mangled, name in zip(gone, demangle(gone)):
                print("lib%s.so.%s: %s (%s) is exported no longer" % (lib, version, name, mangled))
            print("lib%s.so.%s: %d of the %d symbols of its list gone or renamed: a program built "
                  "against it fails to load or at its first call. Bump SUITE_ABI_VERSION "
                  "(CMakeLists.txt) with its line in CHANGELOG.md, then run `%s`"
                  % (lib, version, len(gone), len(listed_symbols), refresh))
            failed = True
        if added:
            notes.append("note: lib%s exports %d symbol%s its list lacks (%s%s): no bump is needed; "
                         "record them with `%s`" % (lib, len(added), "" if len(added) == 1 else "s",
                                                     ", ".join(demangle(added[:3])),
                                                     ", ..." if len(added) > 3 else "", refresh))
    for n in notes:
        print(n)
    if failed:
        print("FAIL: the libraries' exported symbols do not match the lists of ABI %s in %s" % (version, lists))
        return 1
    print("every symbol of the lists of ABI %s is exported (%d libraries, %d symbols)"
          % (version, len(libraries), sum(len(v) for v in current.values())))
    return 0


def main():
    modes = ("--list", "--abi", "--abi-write")
    if len(sys.argv) not in (2, 3) or (len(sys.argv) == 3 and sys.argv[2] not in modes):
        print(__doc__)
        return 2
    if len(sys.argv) == 3 and sys.argv[2] != "--list":
        return abi_main(sys.argv[1], sys.argv[2] == "--abi-write")
    listing = len(sys.argv) == 3
    config, one = read_config(sys.argv[1])

    clang = one("clang")
    if not clang:
        print("SKIP: no Clang to dump the headers' declarations with (clang++-14 not found)")
        return SKIP
    nm = one("nm")
    flags = [a for a in one("flags").split(" ") if a]
    roots = [(r[0], os.path.realpath(r[1])) for r in config.get("root", [])]
    headers = [(r[0], r[1]) for r in config.get("header", [])]
    libraries = {r[0]: r[1] for r in config.get("library", [])}
    deps = {r[0]: [d for d in r[1:] if d] for r in config.get("deps", [])}
    source_root = os.path.realpath(one("source"))

    def owner_of(path):
        path = os.path.realpath(path)
        best = None
        for owner, root in roots:
            if path.startswith(root + "/") and (best is None or len(root) > len(best[1])):
                best = (owner, root)
        return best

    # The external headers the installed ones include go into a precompiled
    # header, so that the dump holds the suite's own declarations only.
    externals = set()
    include_re = re.compile(r'^\s*#\s*include\s*<([^>]+)>')
    root_dirs = [r for _, r in roots]
    for root, rel in headers:
        with open(os.path.join(root, rel), errors="replace") as f:
            for line in f:
                m = include_re.match(line)
                if not m:
                    continue
                inc = m.group(1)
                if any(os.path.exists(os.path.join(d, inc)) for d in root_dirs):
                    continue
                # Instruction-set headers are included under a test of the
                # target; they stay in the unit.
                if inc.endswith("intrin.h") or inc.startswith("arm_"):
                    continue
                externals.add(inc)

    with tempfile.TemporaryDirectory(prefix="suite-exports-") as tmp:
        pre = os.path.join(tmp, "external.hpp")
        with open(pre, "w") as f:
            for inc in sorted(externals):
                f.write("#include <%s>\n" % inc)
        unit = os.path.join(tmp, "all-headers.cpp")
        with open(unit, "w") as f:
            for root, rel in headers:
                f.write('#include "%s"\n' % os.path.join(root, rel))
        pch = os.path.join(tmp, "external.pch")
        base = [clang, "-std=c++20"] + flags + ["-I" + r for _, r in roots]
        r = subprocess.run(base + ["-x", "c++-header", pre, "-o", pch])
        if r.returncode != 0:
            if one("cross") == "1":
                # Clang finds no standard library for the target (no cross GCC
                # beside it): the symbols cannot be matched to declarations.
                print("SKIP: %s cannot compile the installed headers for the cross target (%s)"
                      % (clang, " ".join(flags)))
                return SKIP
            print("FAIL: the external headers do not compile as a precompiled header")
            return 1
        dump = subprocess.Popen(base + ["-fsyntax-only", "-include-pch", pch,
                                        "-Xclang", "-ast-dump=json", unit],
                                stdout=subprocess.PIPE, text=True, bufsize=1 << 20)
        decls = {}

        def on_decl(n):
            if n.mangled is None:
                return
            e = decls.setdefault(n.mangled, {"defined": False, "where": None, "kind": n.kind})
            kind_var = n.kind == "VarDecl"
            # A private member is the class's own business unless the
            # headers' code refers to it (an inline member calling it).
            private = n.in_class and n.access == "private" and not (
                n.flags & {"isReferenced", "isUsed"})
            if kind_var:
                defined = bool(n.flags & {"inline", "constexpr", "init"})
                needs = n.usable and not defined and not private and (
                    n.storage == "extern" or (n.in_class and n.storage == "static"))
            else:
                defined = n.has_body or bool(n.flags & {"inline", "constexpr", "defaulted",
                                                          "explicitlyDeleted", "pure"})
                needs = n.usable and not defined and not private and "isImplicit" not in n.flags and not (
                    n.storage == "static" and not n.in_class)
            if defined:
                e["defined"] = True
            if needs and e["where"] is None and n.file is not None:
                owned = owner_of(n.file)
                if owned is not None:
                    e["where"] = (owned[0], os.path.relpath(os.path.realpath(n.file), source_root), n.line)

        scan(dump.stdout, on_decl)
        if dump.wait() != 0:
            print("FAIL: %s could not dump the installed headers" % clang)
            return 1

    wanted = {m: e["where"] for m, e in decls.items() if e["where"] is not None and not e["defined"]}

    symbols = {lib: dynamic_symbols(nm, path) for lib, path in libraries.items()}

    def closure(lib):
        seen, todo = [], [lib]
        while todo:
            l = todo.pop()
            if l in seen:
                continue
            seen.append(l)
            todo.extend(deps.get(l, []))
        return seen

    if listing:
        shown = sorted(wanted.items(), key=lambda kv: kv[1])
        for (mangled, (owner, header, line)), name in zip(shown, demangle(m for m, _ in shown)):
            print("%s:%s: %s (%s) [%s]" % (header, line, name, mangled, owner))

    missing = []
    for mangled, (owner, header, line) in sorted(wanted.items(), key=lambda kv: kv[1]):
        targets = sorted(libraries) if owner == "platform" else [owner]
        lacking = []
        for t in targets:
            if not any(mangled in symbols[l] for l in closure(t)):
                lacking.append(t)
        if lacking:
            missing.append((header, line, mangled, lacking))

    if missing:
        names = demangle(m[2] for m in missing)
        for (header, line, mangled, lacking), name in zip(missing, names):
            print("%s:%s: %s (%s) is declared for users but is no dynamic symbol of %s" % (
                header, line, name, mangled,
                ", ".join("suite::%s" % t for t in lacking)))
        print("FAIL: %d of the %d declarations of the installed headers do not link" % (
            len(missing), len(wanted)))
        return 1
    print("the %d functions and variables the installed headers declare for users link" % len(wanted))
    return 0


if __name__ == "__main__":
    sys.exit(main())
