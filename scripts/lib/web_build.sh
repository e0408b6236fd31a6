# Builds the web version: the native build (build/) makes our game's ROM set
# with tools that run here, then Emscripten builds the page's module and puts
# it, the page and the set in build-web/site/. Sourced; the caller is at the
# repository's root. Extra native targets (the web suite's) in NATIVE_TARGETS.
web_build() {
  local launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$(nproc)" --target kelvoran-game-rom-set ${NATIVE_TARGETS:-} >/dev/null
  # Debian's Emscripten finds its Node modules there; its own test-runner
  # setting is one this Node refuses, hence the emulator given here.
  export NODE_PATH=/usr/share/nodejs
  cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE=-O2 -DCMAKE_CXX_FLAGS_RELEASE=-O2 \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch" \
    -DKELVORAN_NATIVE_BUILD="$PWD/build" "${launcher[@]}" >/dev/null
  cmake --build build-web -j"$(nproc)" --target kelvoran_site ${WEB_TARGETS:-} >/dev/null
}
