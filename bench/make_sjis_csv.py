#!/usr/bin/env python3
"""Writes a large Shift_JIS CSV (CR LF) for the benchmarks: Japanese words, numbers,
quoted fields with commas and doubled quotes.

    bench/make_sjis_csv.py OUT.csv [MEGABYTES]   (default 100)
"""
import argparse
import random
import sys

WORDS = ["東京", "大阪", "名古屋", "札幌", "福岡", "りんご", "みかん", "ぶどう", "カタカナ",
         "ひらがな", "漢字", "株式会社", "営業部", "開発", "請求書", "ＡＢＣ", "１２３", "ｶﾀｶﾅ",
         "データ", "テスト", "顧客", "住所", "電話", "備考", "数量", "単価", "合計"]


def field(rng):
    r = rng.random()
    if r < 0.35:
        return str(rng.randint(0, 10_000_000))
    if r < 0.45:
        return f"{rng.uniform(0, 100000):.2f}"
    if r < 0.60:
        words = "、".join(rng.choice(WORDS) for _ in range(rng.randint(1, 3)))
        return '"' + words + "," + rng.choice(WORDS) + '"'
    if r < 0.63:
        return '"' + rng.choice(WORDS) + '""' + rng.choice(WORDS) + '"""'
    return "".join(rng.choice(WORDS) for _ in range(rng.randint(1, 4)))


def main():
    parser = argparse.ArgumentParser(
        description="Writes a large Shift_JIS CSV (CR LF) for the benchmarks.")
    parser.add_argument("out", metavar="OUT.csv", help="the file to write")
    parser.add_argument("megabytes", nargs="?", type=float, default=100.0,
                        help="its size in megabytes (default 100)")
    args = parser.parse_args()
    out = args.out
    target = int(args.megabytes * 1_000_000)
    rng = random.Random(20261215)
    header = ",".join(["番号", "名前", "住所", "数量", "単価", "備考", "区分", "日付"])
    written = 0
    with open(out, "wb") as f:
        chunk = [header.encode("cp932") + b"\r\n"]
        n = 0
        while written < target:
            n += 1
            row = [str(n)] + [field(rng) for _ in range(rng.randint(5, 12))]
            chunk.append(",".join(row).encode("cp932") + b"\r\n")
            if len(chunk) >= 10000:
                data = b"".join(chunk)
                f.write(data)
                written += len(data)
                chunk = []
        if chunk:
            f.write(b"".join(chunk))


if __name__ == "__main__":
    main()
