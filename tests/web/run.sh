#!/usr/bin/env bash
# Runs the browser test against a web build (default build-web/dist, made by scripts/web.sh):
# installs Debian's chromium and node where missing, the pinned puppeteer-core from the lock file,
# then tests/web/browser_test.mjs. Exits with the test's status.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
DIST="$(realpath "${1:-$HERE/../../build-web/dist}")"
# Any node and npm on PATH serve; chromium must be Debian's (the test starts the one on PATH).
missing=()
command -v chromium >/dev/null || missing+=(chromium)
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
source "$HERE/../../scripts/apt.sh"
apt_install "${missing[@]}"
cd "$HERE"
[ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund --ignore-scripts
exec node browser_test.mjs "$DIST"
