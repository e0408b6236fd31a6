#!/usr/bin/env bash
# Builds the web version (installing what it needs) and serves it on
# 127.0.0.1 for a browser on this machine: scripts/serve-web.sh [PORT]
# The folder it serves, build-web/site/, can be copied to any static web host.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --web
source scripts/lib/web_build.sh
echo "Building the web version..."
web_build
echo "Serving build-web/site/ (Ctrl+C stops):"
exec python3 web/serve.py build-web/site "${1:-8000}"
