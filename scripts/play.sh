#!/usr/bin/env bash
# Builds the game and starts it. Extra arguments go to the game (see README.md).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUEN_WITH_SDL=ON -DQUEN_SANITIZE=OFF >/dev/null
cmake --build build --target quen
exec build/quen "$@"
