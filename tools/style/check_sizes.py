#!/usr/bin/env python3
"""Fails when a C++ file of the tree holds more than 1,200 lines or a
function body more than 150: the sizes past which a file stops holding one
job and a function one step. Every tracked source is checked (the shipped
data's generated files aside); it reads the text only, so it runs in a
moment. A function's body is counted from its opening brace to its closing
one, lambdas inside it included, as the tidy check counts them."""
import re
import subprocess
import sys

MAX_FILE_LINES = 1200
MAX_FUNCTION_LINES = 150


def code_only(text):
    """The text with comments, string and character literals blanked out,
    line breaks kept, so that braces inside them do not count."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            i = n if j < 0 else j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append('\n' * text.count('\n', i, j))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(')' + m.group(1) + '"', i)
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""' + '\n' * text.count('\n', i, j))
            i = j
        elif c in '"\'':
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def function_sizes(text):
    """(first line, body lines) of every outermost brace block that opens a
    function: one whose brace follows a closing parenthesis (maybe with
    const, noexcept, override, a trailing return type or an initialiser
    list between)."""
    code = code_only(text)
    stack = []  # (is_function_body, line) per open brace
    found = []
    line = 1
    for i, c in enumerate(code):
        if c == '\n':
            line += 1
        elif c == '{':
            inside_function = any(f for f, _ in stack)
            before = code[max(0, i - 400):i]
            opens = not inside_function and re.search(
                r'\)\s*(const\s*)?(noexcept\s*)?(override\s*)?(final\s*)?(->\s*[\w:<>,\s&*]+)?$', before) is not None
            if not opens and not inside_function:
                # A constructor's initialiser list ends in a member's
                # parenthesis or braces: "... : a(1), b{2} {".
                opens = re.search(r'\)\s*:\s*[\w:]+[({][^;{}]*[)}]\s*$', before) is not None
            stack.append((opens, line))
        elif c == '}' and stack:
            opens, first = stack.pop()
            if opens:
                found.append((first, line - first - 1))
    return found


def main():
    files = subprocess.run(['git', 'ls-files', '*.cpp', '*.h', '*.cc', '*.hpp'], capture_output=True, text=True,
                           check=True).stdout.split()
    faults = []
    for path in files:
        if path.startswith('data/'):
            continue
        with open(path, encoding='utf-8', errors='replace') as f:
            text = f.read()
        lines = text.count('\n')
        if lines > MAX_FILE_LINES:
            faults.append(f'{path}: {lines} lines (at most {MAX_FILE_LINES})')
        for first, size in function_sizes(text):
            if size > MAX_FUNCTION_LINES:
                faults.append(f'{path}:{first}: a function of {size} lines (at most {MAX_FUNCTION_LINES})')
    for fault in faults:
        print(fault)
    print(f'{len(files)} files checked, {len(faults)} too large')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
