#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it in the demo working folder.
set -euo pipefail
cd "$(dirname "$0")"
tools/install_packages.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF
cmake --build build -j"$(nproc)" --target hygiene make_demo template_db
mkdir -p demo
# make_demo fills in only what the folder lacks, so earlier work in it is never overwritten.
build/make_demo demo build/sys.dat
cd demo
exec ../build/hygiene
