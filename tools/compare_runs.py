#!/usr/bin/env python3
"""Runs two builds of fravlin on the same random, noisy input pairs and
reports where they differ: standard output, complex.out, magnitude_phase.out,
exit status and standard error. For showing that a change alters nothing but
standard error (and the status where a new warning applies).

Usage: tools/compare_runs.py OLD_FRAVLIN NEW_FRAVLIN [--pairs 300] [--seed 19]
                             [--keep DIR]
The same seed gives the same inputs. Exits 0 whatever it finds.
"""
import argparse
import difflib
import os
import random
import subprocess
import tempfile

RESULTS = ("complex.out", "magnitude_phase.out")


# ---- clean spectra ----------------------------------------------------------

def number_format(rng):
    kind = rng.choice("gGeEf")
    digits = rng.choice([0, 1, 2, 3, 4, 5, 6, 6, 6, 8, 10, 12, 15, 17])
    width = rng.choice(["", "", "", "14"])
    return f"%{width}.{digits}{kind}" if rng.random() < 0.85 else f"%{kind}"


def value(rng):
    if rng.random() < 0.01:
        return 0.0
    return rng.gauss(0.0, 1.0) * 10.0 ** rng.randint(-4, 5)


def frequencies(rng, start, step, count):
    return [start + i * step for i in range(count)]


def clean_lines(rng, freqs):
    freq_format = rng.choice(["%g", "%g", "%.6f", "%.3f", "%.2f", "%.6e", "%14.5e", "%.10g",
                              "%.0f", number_format(rng)])
    value_format = number_format(rng)
    sep = rng.choice([" ", " ", " ", "  ", "   "])
    lines = []
    for f in freqs:
        lines.append(sep.join([freq_format % f, value_format % value(rng),
                               value_format % value(rng)]))
    return lines


def grids(rng):
    """Frequencies of the response and the excitation: matching or not."""
    start = rng.choice([0.0, 0.0, 0.5, 1.0, 10.0, 100.0])
    step = rng.choice([0.125, 0.25, 0.5, 1.0, 2.0, 2.5, 10.0])
    n_r = rng.choice([0, 1, 2, 3]) if rng.random() < 0.1 else rng.randint(0, 60)
    n_e = n_r if rng.random() < 0.75 else rng.randint(0, 60)
    how = rng.choices(["same", "shifted", "other step", "later start"], [70, 12, 9, 9])[0]
    e_start, e_step = start, step
    if how == "shifted":
        e_start = start + rng.choice([0.01, 0.3, 0.6, 0.99, 1.5, step / 2])
    elif how == "other step":
        e_step = step * rng.choice([0.5, 2.0, 1.01])
    elif how == "later start":
        e_start = start + step * rng.randint(1, 3)
    return frequencies(rng, start, step, n_r), frequencies(rng, e_start, e_step, n_e), how


# ---- damage -----------------------------------------------------------------
# Each takes (rng, lines, file) and returns the new lines; file holds the
# byte-level choices (line end, final line end, encoding, NUL).

def at(rng, lines):
    return rng.randrange(len(lines) + 1)


def some_line(rng, lines):
    return rng.randrange(len(lines)) if lines else None


def replace_field(token_of):
    def damage(rng, lines, file):
        i = some_line(rng, lines)
        if i is None:
            return [token_of(rng)]
        fields = lines[i].split()
        k = rng.randrange(len(fields)) if fields else 0
        fields[k:k + 1] = [token_of(rng)]
        lines[i] = " ".join(fields)
        return lines
    return damage


def header(rng, lines, file):
    title = rng.choice(["Frequency Real Imaginary", "freq re im", "Hz\tRe\tIm",
                        "Frequency;Real;Imaginary", "Response spectrum, run 3",
                        "f [Hz], Re, Im", "Frequenz;Realteil;Imaginärteil"])
    extra = [title] if rng.random() < 0.7 else ["Measured 2003-09-08", title]
    return extra + lines


def comment(rng, lines, file):
    text = rng.choice(["#", "%", "!"]) + rng.choice([" sweep 2", "", " f re im", "# units: Hz"])
    i = at(rng, lines) if rng.random() < 0.6 else 0
    return lines[:i] + [text] + lines[i:]


def blank_lines(rng, lines, file):
    for _ in range(rng.randint(1, 3)):
        i = at(rng, lines)
        lines = lines[:i] + [rng.choice(["", " ", "\t", "   "])] + lines[i:]
    return lines


def separators(rng, lines, file):
    sep = rng.choice([",", ";", ", ", "; ", ",\t", "|"])
    j = 0 if rng.random() < 0.6 else at(rng, lines)
    return lines[:j] + [sep.join(line.split()) for line in lines[j:]]


def decimal_commas(rng, lines, file):
    sep = rng.choice([" ", ";", "\t", ";"])
    j = 0 if rng.random() < 0.7 else at(rng, lines)
    return lines[:j] + [sep.join(line.split()).replace(".", ",") for line in lines[j:]]


def thousands(rng, lines, file):
    return replace_field(lambda r: r.choice(["1,000.5", "12,345.25", "1,234,567.0",
                                             "-2,500", "10,000"]))(rng, lines, file)


def tabs(rng, lines, file):
    j = 0 if rng.random() < 0.7 else at(rng, lines)
    return lines[:j] + [rng.choice(["\t", "\t\t", " \t"]).join(line.split())
                        for line in lines[j:]]


def d_exponents(rng, lines, file):
    j = 0 if rng.random() < 0.6 else at(rng, lines)
    letter = rng.choice("Dd")

    def fortran(field):
        try:
            return f"{float(field):.6E}".replace("E", letter)
        except ValueError:
            return field
    return lines[:j] + [" ".join(map(fortran, line.split())) for line in lines[j:]]


def words_after(rng, lines, file):
    return lines + [rng.choice(["end", "END OF DATA", "Total 42", "x"])]


def complex_numbers(rng, lines, file):
    number = rng.choice(["1+2i", "-0.5-1.5j", "3.25e-1+4i", "(1,2)"])
    i = some_line(rng, lines)
    if i is None:
        return [f"0 {number}"]
    lines[i] = f"{lines[i].split()[0]} {number}"
    return lines


def columns(count):
    def damage(rng, lines, file):
        every = rng.random() < 0.5
        out = []
        for n, line in enumerate(lines):
            fields = line.split()
            if every or n == len(lines) // 2:
                fields = fields[:2] if count == 2 else fields + [f"{rng.random():.4f}"]
            out.append(" ".join(fields))
        return out
    return damage


def partial_last(rng, lines, file):
    if not lines:
        return ["1.5"]
    last = lines[-1]
    if rng.random() < 0.5:
        lines[-1] = " ".join(last.split()[:rng.randint(1, 2)])
    else:
        lines[-1] = last[:rng.randint(1, max(1, len(last) - 1))]
    file["final_eol"] = rng.random() < 0.5
    return lines


def zero_excitation(rng, lines, file):
    for _ in range(rng.randint(1, 3)):
        i = some_line(rng, lines)
        if i is not None:
            fields = lines[i].split()
            lines[i] = " ".join(fields[:1] + [rng.choice(["0", "0.0", "-0", "0e0"]),
                                              rng.choice(["0", "0.000000e+00", "-0.0"])])
    return lines


def fewer_records(rng, lines, file):
    return lines[:rng.randrange(len(lines) + 1)]


def flag(name, choices):
    def damage(rng, lines, file):
        file[name] = rng.choice(choices)
        return lines
    return damage


DAMAGE = {
    "header": header,
    "comment": comment,
    "blank lines": blank_lines,
    "CR LF": flag("eol", ["\r\n"]),
    "no final line end": flag("final_eol", [False]),
    "separators": separators,
    "decimal commas": decimal_commas,
    "thousands": thousands,
    "UTF-8 BOM": flag("encoding", ["utf-8-bom"]),
    "UTF-16": flag("encoding", ["utf-16-le", "utf-16-be", "utf-16-le-bom", "utf-16-be-bom"]),
    "D exponents": d_exponents,
    "NA": replace_field(lambda r: "NA"),
    "SAS dot": replace_field(lambda r: "."),
    "lone minus": replace_field(lambda r: "-"),
    "nan/inf": replace_field(lambda r: r.choice(["nan", "NaN", "-nan", "inf", "-Inf", "INF",
                                                 "infinity", "in", "inf.5", "nan(1)", "na"])),
    "complex": complex_numbers,
    "2 columns": columns(2),
    "4 columns": columns(4),
    "partial last line": partial_last,
    "zero excitation": zero_excitation,
    "NUL byte": flag("nul", [True]),
    "fewer records": fewer_records,
    "tabs": tabs,
    "words after data": words_after,
}


def encode(rng, lines, file):
    eol = file.get("eol", "\n")
    text = eol.join(lines) + (eol if lines and file.get("final_eol", True) else "")
    encoding = file.get("encoding", "utf-8")
    if encoding.startswith("utf-16"):
        data = (("\ufeff" if encoding.endswith("bom") else "") + text).encode(encoding[:9])
    else:
        data = (b"\xef\xbb\xbf" if encoding == "utf-8-bom" else b"") + text.encode()
    if file.get("nul"):
        i = rng.randrange(len(data) + 1)
        data = data[:i] + b"\0" + data[i:]
    return data


def make_pair(rng):
    """Returns the bytes of r.txt and e.txt and a short description."""
    r_freqs, e_freqs, how = grids(rng)
    texts = {"r": clean_lines(rng, r_freqs), "e": clean_lines(rng, e_freqs)}
    files = {"r": {}, "e": {}}
    notes = {"r": [], "e": []}
    if rng.random() < 0.7:
        for _ in range(rng.choice([1, 1, 1, 2, 2, 3])):
            which = rng.choice("re")
            name = rng.choice([n for n in DAMAGE if which == "e" or n != "zero excitation"])
            texts[which] = DAMAGE[name](rng, list(texts[which]), files[which])
            notes[which].append(name)
    description = f"{len(r_freqs)}/{len(e_freqs)} records, grid {how}"
    for which in "re":
        if notes[which]:
            description += f"; {which}: " + ", ".join(notes[which])
    return encode(rng, texts["r"], files["r"]), encode(rng, texts["e"], files["e"]), description


# ---- running and comparing --------------------------------------------------

def run(program, r_data, e_data):
    with tempfile.TemporaryDirectory(prefix="compare_runs.") as folder:
        for name, data in (("r.txt", r_data), ("e.txt", e_data)):
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        try:
            done = subprocess.run(["setsid", "-w", program], input=b"r.txt e.txt\n",
                                  cwd=folder, capture_output=True, timeout=20)
            status, out, err = done.returncode, done.stdout, done.stderr
        except subprocess.TimeoutExpired as timeout:
            status, out, err = "timeout", timeout.stdout or b"", timeout.stderr or b""
        results = []
        for name in RESULTS:
            path = os.path.join(folder, name)
            results.append(open(path, "rb").read() if os.path.exists(path) else None)
    return {"stdout": out, "results": results, "status": status, "stderr": err}


def first_difference(a, b):
    a, b = (a or b"").split(b"\n"), (b or b"").split(b"\n")
    for n, (x, y) in enumerate(zip(a, b), 1):
        if x != y:
            return n
    return min(len(a), len(b)) + 1


def stderr_diff(old, new):
    old = old.decode(errors="backslashreplace").splitlines()
    new = new.decode(errors="backslashreplace").splitlines()
    return [f"{line[0]} {line[1:200]}" for line in difflib.unified_diff(old, new, lineterm="", n=0)
            if line[:1] in "-+" and line[:3] not in ("---", "+++")]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--pairs", type=int, default=300)
    parser.add_argument("--seed", type=int, default=19)
    parser.add_argument("--keep", metavar="DIR")
    args = parser.parse_args()
    old, new = os.path.abspath(args.old), os.path.abspath(args.new)

    rng = random.Random(args.seed)
    same = {"stdout": 0, "result files": 0, "status": 0, "stderr": 0}
    reports = []
    for pair in range(1, args.pairs + 1):
        r_data, e_data, description = make_pair(rng)
        a, b = run(old, r_data, e_data), run(new, r_data, e_data)
        differs = []
        if a["stdout"] == b["stdout"]:
            same["stdout"] += 1
        else:
            differs.append(f"stdout (from line {first_difference(a['stdout'], b['stdout'])})")
        if a["results"] == b["results"]:
            same["result files"] += 1
        for name, x, y in zip(RESULTS, a["results"], b["results"]):
            if x != y:
                where = "exists in one only" if x is None or y is None \
                    else f"from line {first_difference(x, y)}"
                differs.append(f"{name} ({where})")
        if a["status"] == b["status"]:
            same["status"] += 1
        else:
            differs.append(f"status {a['status']} -> {b['status']}")
        if a["stderr"] == b["stderr"]:
            same["stderr"] += 1
        else:
            differs.append("stderr")
        if not differs:
            continue
        lines = [f"pair {pair:03d} [{description}]: " + "; ".join(differs)]
        if a["stderr"] != b["stderr"]:
            lines += ["    " + line for line in stderr_diff(a["stderr"], b["stderr"])]
        reports.append("\n".join(lines))
        if args.keep:
            folder = os.path.join(args.keep, f"{pair:03d}")
            os.makedirs(folder, exist_ok=True)
            for name, data in (("r.txt", r_data), ("e.txt", e_data)):
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(data)

    print(f"old: {old}\nnew: {new}\npairs: {args.pairs}, seed {args.seed}")
    for what, count in same.items():
        print(f"identical {what + ':':<14} {count}/{args.pairs}")
    print(f"pairs that differ: {len(reports)}"
          + (" (stderr: - old, + new)" if reports else ""))
    for report in reports:
        print(report)


if __name__ == "__main__":
    main()
