#!/usr/bin/python3
"""Two checks on the tray's translations, run by ctest.

literals APP_DIR: fails on a user-visible string literal in the tray's sources that bypasses
Qt's translation system: a literal handed to setText, setToolTip, addAction, setAccessibleName,
a QMessageBox, a QLabel or button, a menu entry... instead of tr() / QCoreApplication::translate.
Literals that are not words (":%1", "+%1", "·") and the product's name pass.

catalogues LUPDATE APP_DIR TS...: fails when a catalogue has unfinished entries, entries whose
text left the sources (vanished or obsolete), a translation that drops or adds a placeholder
(%1, %n), or two items of one menu with the same accelerator.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

# Calls whose string arguments a user reads or hears.
CALLS = (r"setText|setToolTip|setStatusTip|setWhatsThis|setPlaceholderText|setWindowTitle|"
         r"setAccessibleName|setAccessibleDescription|setInformativeText|setDetailedText|"
         r"setFooter|fail|addAction|addButton|addMenu|setTitle|setLabel|showMessage|secondaryLabel|"
         r"E::item|E::menu|RowMenuEntry::item|RowMenuEntry::menu|"
         r"new\s+(?:QLabel|QPushButton|QCheckBox|QRadioButton|QGroupBox|QAction|QMenu|Switch|"
         r"FormSection|SymbolButton|RowTrailing|QMessageBox|ElidedLabel)|QMessageBox::\w+")
# Texts that are the same in every language.
ALLOWED = {"Tarnwick"}
LITERAL = r'(?:QStringLiteral|QLatin1String|QString::fromUtf8|QString::fromLatin1|QString)?\(?\s*"((?:[^"\\]|\\.)*)"'


def strip_comments(text):
    """The source without comments and character literals, its string literals kept."""
    out, i = [], 0
    while i < len(text):
        if text.startswith("//", i):
            i = text.find("\n", i)
            i = len(text) if i < 0 else i
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            out.append("\n" * text.count("\n", i, end))
            i = len(text) if end < 0 else end + 2
        elif text[i] in "\"'":
            j = i + 1
            while j < len(text) and text[j] != text[i]:
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1] if text[i] == '"' else "0")
            i = j + 1
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def arguments(text, start):
    """The text of a call's argument list starting at the "(" at start."""
    depth, i = 0, start
    while i < len(text):
        if text[i] == '"':  # a literal, with its escapes
            i += 1
            while text[i] != '"':
                i += 2 if text[i] == "\\" else 1
        elif text[i] == "(":
            depth += 1
        elif text[i] == ")":
            depth -= 1
            if depth == 0:
                return text[start + 1:i]
        i += 1
    return text[start + 1:]


def is_words(literal):
    return re.search(r"[A-Za-z]{2,}", re.sub(r"%[L0-9n]+", "", literal)) is not None


def untranslated_literals(path):
    text = strip_comments(open(path, encoding="utf-8").read())
    found = []
    for call in re.finditer(r"\b(?:" + CALLS + r")\s*\(", text):
        args = arguments(text, call.end() - 1)
        # Literals already inside a translation call are fine.
        bare = re.sub(r"\b(?:tr|translate|QT_TR_NOOP|QT_TRANSLATE_NOOP)\s*\((?:[^()]|\([^()]*\))*\)",
                      "", args)
        for literal in re.finditer(LITERAL, bare):
            value = literal.group(1)
            # Adjacent literals continue one text; an icon or symbol name is no text.
            if is_words(value) and value not in ALLOWED and not re.fullmatch(r"[a-z0-9.\-]+", value):
                line = text.count("\n", 0, call.start()) + 1
                found.append(f"{path}:{line}: “{value}” is shown without tr()")
    return found


def check_literals(app):
    problems = []
    for root, _, files in os.walk(app):
        for name in sorted(files):
            if name.endswith((".cpp", ".h")):
                problems += untranslated_literals(os.path.join(root, name))
    return problems


# Menus: the items that can show together, by context and source text. Alternatives (one or the
# other shows) are a tuple and may share their accelerator.
ROW_HIDE = [("HideMenu", ("Hide :%1", "Hide Port"))]
MENUS = {
    "a server's menu": [("ServerRowMenu", ("Hide Containers", "Show Containers")),
                        ("ServerRowMenu", "Open in Browser"), ("ServerRowMenu", "Open Port"),
                        ("ServerRowMenu", ("Copy URL", "Copy Address")),
                        ("ServerRowMenu", ("Copy Network URL", "Copy Network Address")),
                        ("ServerRowMenu", "Open on Your Phone…"), ("ServerRowMenu", "Show in Files"),
                        ("ServerRowMenu", "Copy Process ID (%1)"),
                        ("ServerRowMenu", "Hide “%1” Everywhere"), ("ServerRowMenu", "Stop"),
                        ("ServerRowMenu", "Force Stop"), ("ServerRowMenu", "Stop Forwarding")] + ROW_HIDE,
    "a container's menu": [("ContainerRowMenu", "Open in Browser"), ("ContainerRowMenu", "Open Port"),
                           ("ContainerRowMenu", "Copy URL"), ("ContainerRowMenu", "Copy Network URL"),
                           ("ContainerRowMenu", "Open on Your Phone…"),
                           ("ContainerRowMenu", "Copy Container Name"),
                           ("ContainerRowMenu", "Restart Container"),
                           ("ContainerRowMenu", "Stop Container")] + ROW_HIDE,
    "the tray menu": [("TrayMenu", ("Update to Tarnwick %1…", "Update Available…")),
                      ("TrayMenu", "Welcome Guide…"), ("TrayMenu", "Check for Updates…"),
                      ("TrayMenu", "Settings…"), ("TrayMenu", "Quit Tarnwick")],
}


def accelerator(text):
    match = re.search(r"&([^&\s])", text.replace("&&", ""))
    return match.group(1).lower() if match else None


def check_catalogue(lupdate, app, path):
    problems = []
    with tempfile.TemporaryDirectory() as scratch:
        # lupdate on a copy: what it would mark unfinished or vanished, without changing the file.
        copy = os.path.join(scratch, os.path.basename(path))
        shutil.copy(path, copy)
        options = ["-pluralonly"] if path.endswith("_en.ts") else []
        run = subprocess.run([lupdate, "-silent", "-locations", "none", *options, app, "-ts", copy],
                             capture_output=True, text=True)
        if run.returncode != 0:
            return [f"{path}: lupdate failed: {run.stderr.strip()}"]
        root = ET.parse(copy).getroot()
    translations = {}
    for context in root.iter("context"):
        name = context.find("name").text.split("::")[-1]
        for message in context.findall("message"):
            source = message.find("source").text
            translation = message.find("translation")
            kind = translation.get("type")
            if kind in ("unfinished", "vanished", "obsolete"):
                problems.append(f"{path}: {name} “{source}” is {kind}")
                continue
            forms = [f.text or "" for f in translation.findall("numerusform")] or [translation.text or ""]
            for form in forms:
                wanted = sorted(set(re.findall(r"%(?:L?\d|n)", source)))
                # A singular may leave out %n ("un serveur"); every other placeholder stays.
                have = sorted(set(re.findall(r"%(?:L?\d|n)", form)))
                if [p for p in wanted if p != "%n"] != [p for p in have if p != "%n"]:
                    problems.append(f"{path}: {name} “{source}” → “{form}” changes the placeholders")
            translations[(name, source)] = forms[0]
    if path.endswith("_en.ts"):
        return problems
    for menu, items in MENUS.items():
        taken = {}
        for context, sources in items:
            for source in (sources if isinstance(sources, tuple) else (sources,)):
                text = translations.get((context, source))
                if text is None:
                    problems.append(f"{path}: {context} “{source}” of {menu} is missing")
                    continue
                key = accelerator(text)
                if key is None:
                    problems.append(f"{path}: “{text}” in {menu} has no accelerator")
                elif key in taken and taken[key] != sources:
                    problems.append(f"{path}: “{text}” and another item of {menu} share &{key}")
                else:
                    taken[key] = sources
    return problems


def main():
    mode = sys.argv[1]
    if mode == "literals":
        problems = check_literals(sys.argv[2])
    else:
        lupdate, app = sys.argv[2], sys.argv[3]
        problems = [p for path in sys.argv[4:] for p in check_catalogue(lupdate, app, path)]
    for problem in problems:
        print(problem)
    print(f"{len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
