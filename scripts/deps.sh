#!/usr/bin/env bash
# Installs every Debian 12 package the runner needs to build, run and test. Run as root.
set -euo pipefail
packages=(
  # toolchain
  g++ cmake ninja-build ccache pkg-config
  # libraries
  zlib1g-dev libsdl2-dev libstb-dev libgif-dev nlohmann-json3-dev
  libimgui-dev libepoxy-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-liberation
  # sound and music, CD audio, native library calls
  libopenal-dev libsndfile1-dev libfluidsynth-dev timgm6mb-soundfont libcdio-dev libffi-dev
  # video splashes
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  # GL without a GPU (llvmpipe), also for the offscreen video driver
  libgl1-mesa-dri libegl-mesa0 libegl1 libgl1
  # tests and benchmarks; a real X display and real X events for the desktop window's tests
  libgtest-dev lua5.4 xvfb xdotool x11-utils
  # fuzz targets
  clang libfuzzer-14-dev
)
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${packages[@]}"
