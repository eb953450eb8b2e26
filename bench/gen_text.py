#!/usr/bin/env python3
# Text-like data for the benchmarks: words of a Zipf-distributed vocabulary
# in sentences and lines, the same bytes for the same size and seed.
#   gen_text.py SIZE [SEED] > FILE
import random, sys
size = int(sys.argv[1]); seed = int(sys.argv[2]) if len(sys.argv) > 2 else 1
rng = random.Random(seed)
letters = 'etaoinshrdlcumwfgypbvkjxqz'
weights = [12,9,8,8,7,7,6,6,6,4,4,3,3,2,2,2,2,2,2,1,1,1,1,1,1,1]
vocab = [''.join(rng.choices(letters, weights, k=rng.randint(1, 10))) for _ in range(20000)]
zipf = [1.0 / (i + 1) for i in range(len(vocab))]
out = sys.stdout.buffer
written = 0
while written < size:
    words = rng.choices(vocab, zipf, k=200000)
    chunk = []
    for i, w in enumerate(words):
        chunk.append(w)
        chunk.append('.\n' if i % 17 == 16 else (', ' if i % 7 == 3 else ' '))
    data = ''.join(chunk).encode()
    data = data[: size - written]
    out.write(data)
    written += len(data)
