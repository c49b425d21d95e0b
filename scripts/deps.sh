#!/usr/bin/env bash
# Installs every Debian 12 package the runner needs to build, run and test. Run as root.
set -euo pipefail
packages=(
  # toolchain
  g++ cmake ninja-build ccache pkg-config
  # libraries
  zlib1g-dev libsdl2-dev libstb-dev nlohmann-json3-dev
  # tests and benchmarks
  libgtest-dev lua5.4
)
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${packages[@]}"
