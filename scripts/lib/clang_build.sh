# The one clang build the sanitizer and fuzzing suites share (build-clang/):
# every object compiled once with ASan, UBSan and libFuzzer's coverage, so the
# tests run under the sanitizers and the fuzz targets link the same libraries.
configure_clang_build() {
  CC=clang CXX=clang++ cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVORAN_FUZZ=ON >/dev/null
}
