# Sourced by scripts/test and scripts/fuzz: one clang build with AddressSanitizer and UBSan
# of the core, lixora-cli and tonalix with their tests and the libFuzzer targets, without
# the windows and the face finder. The sanitizer suite and the fuzz targets share its
# objects, so CI compiles the core once for both.
sanitized_core_dir=build-asan-core

configure_sanitized_core() {
  local launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  CC=clang CXX=clang++ cmake -S . -B "$sanitized_core_dir" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLIXORA_BUILD_FUZZ=ON -DLIXORA_BUILD_TESTS=ON \
    -DLIXORA_BUILD_UI=OFF -DLIXORA_WITH_FACE_ENGINE=OFF "${launcher[@]}" >/dev/null
}
