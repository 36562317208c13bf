"""Runs each benchmark and its peers in turns, checks their answers, and prints the medians."""

import contextlib
import math
import pathlib
import statistics
import subprocess
import sys
import time

HERE = pathlib.Path(__file__).parent
ROUNDS = 7
COMPUTATIONS = {"loops": 100_000, "recursion": 33, "sieve": 5_000_000, "floats": 500,
                "references": 5_000_000, "records": 5_000_000, "counted": 10_000, "series": 10_000, "nested": 1_000}
OTHERS = {"strings": 2_000_000, "messages": 1_000_000}
NETWORK = {"calls": 10_000, "ints": 30_000}
GROWING = {"references": 2_000_000, "files": 20_000, "messages": 200_000}


def orvo(name, count):
    return ["../release/orvo", f"{name}.ovx", "main", str(count)]


def lua(name, count):
    return ["lua5.4", HERE / "computations.lua", name, str(count)]


def python(name, count):
    return [sys.executable, HERE / "computations.py", name, str(count)]


def medians(*commands, rounds=ROUNDS, same_answer=True):
    """The median time of each whole process, in milliseconds."""
    times, answers = [[] for _ in commands], set()
    for _ in range(rounds):
        for command, own in zip(commands, times):
            start = time.perf_counter()
            answers.add(subprocess.run(command, check=True, stdout=subprocess.PIPE).stdout.strip())
            own.append(1000 * (time.perf_counter() - start))
    if same_answer and len(answers) != 1:
        sys.exit(f"the answers to {commands[0]} differ: {answers}")
    return [statistics.median(own) for own in times]


def peak_mebibytes(command):
    run = subprocess.run(["/usr/bin/time", "-f", "%M", *command], check=True, capture_output=True)
    return int(run.stderr) / 1024


@contextlib.contextmanager
def server(*command):
    with subprocess.Popen(command, stderr=subprocess.PIPE) as process:
        try:
            process.stderr.readline()  # it listens
            yield
        finally:
            process.kill()


def chosen(names):
    return [name for name in names if name in sys.argv[1:] or len(sys.argv) == 1]


def against_interpreters(sizes):
    ratios = []
    for name in chosen(sizes):
        ours, luas, pythons = medians(*(peer(name, sizes[name]) for peer in (orvo, lua, python)))
        ratios.append(ours / luas)
        print(f"{name:11}{ours:7.0f} ms   {ours / luas:5.2f} x Lua's {luas:4.0f} ms"
              f"   {ours / pythons:5.2f} x CPython's {pythons:4.0f} ms", flush=True)
    return ratios


def against_sockets():
    with server("../release/orvo-host", "."), server("./bare-sockets", "serve-calls"), \
            server("./bare-sockets", "serve-ints"):
        for name in chosen(NETWORK):
            count = NETWORK[name]
            ours, bare = medians(orvo(name, count), ["./bare-sockets", name, str(count)])
            print(f"{name:11}{ours:7.0f} ms   {ours / bare:5.2f} x bare sockets' {bare:.0f} ms",
                  flush=True)


def footprint():
    if chosen(["start"]):
        ours, pythons = medians(orvo("start", 0), [sys.executable, "-c", "print(1)"], rounds=51)
        print(f"{'start':11}{ours:7.1f} ms   {ours / pythons:5.2f} x CPython's {pythons:.1f} ms"
              f"   {peak_mebibytes(orvo('start', 0)):.1f} MiB")
    if chosen(["threads"]):
        print(f"1,000 threads: {peak_mebibytes(orvo('threads', 1000)):.1f} MiB")


def growth():
    for name in chosen(GROWING):
        runs = orvo(name, GROWING[name]), orvo(name, 10 * GROWING[name])
        few, many = medians(*runs, same_answer=False)
        print(f"ten times the {name}: {many / few:.1f} x the time,"
              f" {peak_mebibytes(runs[0]):.1f} -> {peak_mebibytes(runs[1]):.1f} MiB", flush=True)


ratios = against_interpreters(COMPUTATIONS)
if ratios:
    print(f"geometric mean:         {math.prod(ratios) ** (1 / len(ratios)):5.2f} x Lua")
against_interpreters(OTHERS)
against_sockets()
footprint()
growth()
