#!/usr/bin/env bash
# Lighthouse's scores of the served web game (performance, goal 90; accessibility, best practices, SEO, goal 100):
# the pinned Lighthouse from bench/lighthouse's lock file, Debian's chromium, the build in DIST
# (default build-web/dist, made by scripts/web.sh) served by scripts/web_serve.py on PORT (8312).
# Performance is the median of QUEN_LIGHTHOUSE_RUNS runs (3), each printed with its largest paint.
#
#   bench/web_lighthouse.sh [DIST] [PORT]
set -euo pipefail
cd "$(dirname "$0")/.."
DIST="${1:-build-web/dist}"
[ -d tests/web/node_modules/puppeteer-core ] || (cd tests/web && npm ci --no-audit --no-fund --ignore-scripts)
[ -d bench/lighthouse/node_modules/lighthouse ] || (cd bench/lighthouse && npm ci --no-audit --no-fund --ignore-scripts)
exec node bench/lighthouse/run.mjs "$DIST" "${2:-8312}"
