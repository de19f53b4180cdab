#!/usr/bin/env bash
# Installs what is missing, builds and starts Brimvale. With no display it
# starts a virtual X display first. BRIMVALE_SCENARIO picks the scenario the
# simulated host plays (the demo by default; set it empty for none).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset default >/dev/null
# The program alone: the tests and benchmarks are built by scripts/test.sh.
cmake --build --preset default -j "$(nproc)" --target brimvale
export BRIMVALE_SCENARIO="${BRIMVALE_SCENARIO-$PWD/scenarios/demo.json}"
echo "Log file: $HOME/Library/Logs/Brimvale/scan.log"
if [ -z "${DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
  echo "No display: starting Brimvale on a virtual X display (Xvfb)."
  exec xvfb-run -a -s "-screen 0 1512x982x24" ./build/default/src/brimvale
fi
exec ./build/default/src/brimvale
