#!/usr/bin/env python3
"""Writes SIZE bytes of text-like data (words drawn with a Zipf-like skew,
lines of varying length), the same bytes for the same seed:
    make-text.py OUT SIZE [SEED]"""
import random
import sys


def main():
    out, size = sys.argv[1], int(sys.argv[2])
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 1)
    letters = "etaoinshrdlucmfwypvbgkjqxz"
    vocabulary = []
    for _ in range(20000):
        n = 1 + int(rng.expovariate(0.25))
        vocabulary.append("".join(rng.choice(letters[: 8 + n % 18]) for _ in range(min(n, 14))))
    weights = [1.0 / (rank + 10) for rank in range(len(vocabulary))]
    written = 0
    with open(out, "wb") as f:
        while written < size:
            words = rng.choices(vocabulary, weights, k=100000)
            for i in range(12, len(words), rng.randint(8, 16)):
                words[i] = words[i] + ".\n"
            chunk = " ".join(words).encode()[: size - written]
            f.write(chunk)
            written += len(chunk)


if __name__ == "__main__":
    main()
