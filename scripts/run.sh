#!/usr/bin/env bash
# Builds Orvesta and starts it on its embedded demo host.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec build/bin/orvesta "$@"
