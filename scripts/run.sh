#!/usr/bin/env bash
# Sets everything up and starts the program on the bundled sample content.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec build/src/olverno "$@"
