#!/usr/bin/env bash
# Installs the Debian packages the build and the program need (the libretro
# core takes its API header from retroarch-dev; sdcc builds the C kit's
# template; FFmpeg's libraries write the runner's videos; scripts/package.sh, dpkg-dev
# and file); with --test, also
# those that only the test suites need (sanitizer and fuzzing runtimes, Xvfb,
# Wine and the MinGW cross-compiler with stb's PNG writer, RetroArch, ffmpeg,
# the validators of the package's desktop entry and metainfo, man, OCR to
# read the debugger's windows back from the screen, lcov's genhtml to read its
# coverage files, and what --web installs);
# with --web, what the web version needs: Emscripten for the build, and
# Chromium and npm for its tests (scripts/serve-web.sh uses it).
# Idempotent and quick when everything is already there. When another apt or
# dpkg holds its lock, waits for it (up to 10 minutes) instead of failing.
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev libsdl2-dev libzip-dev zlib1g-dev libzstd-dev libcli11-dev libimgui-dev
  z80asm sdcc retroarch-dev
  dpkg-dev file
  libavcodec-dev libavformat-dev libswscale-dev libswresample-dev libavutil-dev
)
web_packages=(emscripten chromium python3)
# npm comes with some Node builds; Debian's package only where it does not.
command -v npm >/dev/null || web_packages+=(npm)
if [ "${1:-}" = "--web" ]; then
  packages+=("${web_packages[@]}")
fi
if [ "${1:-}" = "--test" ]; then
  packages+=("${web_packages[@]}")
  packages+=(
    clang libfuzzer-14-dev libclang-rt-14-dev
    xvfb xdotool x11-utils xfonts-base imagemagick zip time
    wine wine64 g++-mingw-w64-x86-64 libz-mingw-w64-dev libstb-dev
    retroarch ffmpeg
    desktop-file-utils appstream man-db
    tesseract-ocr tesseract-ocr-eng
    lcov
  )
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
((${#missing[@]})) || exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

# Runs an apt command, trying again while another package manager holds a lock.
lock_wait_seconds=600
with_apt_lock() {
  local waited=0 log
  log=$(mktemp)
  while true; do
    if "$@" 2>"$log"; then rm -f "$log"; return 0; fi
    if ! grep -qiE 'could not get lock|unable to lock|is another process using it' "$log" ||
       ((waited >= lock_wait_seconds)); then
      cat "$log" >&2; rm -f "$log"; return 1
    fi
    ((waited == 0)) && echo "Another package manager is running; waiting for it to finish..." >&2
    sleep 5; waited=$((waited + 5))
  done
}

echo "Installing: ${missing[*]}"
with_apt_lock $sudo apt-get -o DPkg::Lock::Timeout=$lock_wait_seconds update -qq
with_apt_lock env DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=$lock_wait_seconds \
  install -y -qq --no-install-recommends "${missing[@]}"
