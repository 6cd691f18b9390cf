#!/bin/sh
# Installs what a fresh Debian 12 machine lacks (quietly when it is present),
# builds the plug-in and installs the bundle into ~/.vst3.
#   scripts/setup.sh          build and install the plug-in
#   scripts/setup.sh --test   build everything and run every test
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build="${SKITTERLY_BUILD_DIR:-$root/build/release}"

packages="cmake ninja-build g++ pkg-config juce-modules-source libflac-dev libvorbis-dev libogg-dev \
libpng-dev libjpeg-dev zlib1g-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core libasound2-dev \
libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev libxrender-dev \
libgtest-dev libbenchmark-dev ccache clang libclang-rt-14-dev fonts-inter xvfb xauth"

missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    echo "installing:$missing"
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends $missing >/dev/null
fi

jobs=$(nproc)
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

if [ "${1:-}" = "--test" ]; then
    cmake --build "$build" -j "$jobs"
    ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600

    # The whole processor under ThreadSanitizer: an audio thread renders while
    # the message side saves, restores, undoes, edits the pool and prepares.
    tsan="$build-tsan"
    cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKITTERLY_TSAN=ON \
        -DSKITTERLY_BUILD_PLUGIN=OFF -DSKITTERLY_BUILD_BENCHMARKS=OFF >/dev/null
    cmake --build "$tsan" --target skitterly_reliability_tsan_tests -j "$jobs"
    ctest --test-dir "$tsan" -R processor_under_tsan --output-on-failure

    # A bounded libFuzzer run over every reader of outside data (clang).
    fuzz="$build-fuzz"
    cmake -S "$root" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKITTERLY_FUZZ=ON \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DSKITTERLY_BUILD_PLUGIN=OFF -DSKITTERLY_BUILD_BENCHMARKS=OFF >/dev/null
    cmake --build "$fuzz" --target skitterly_state_fuzzer -j "$jobs"
    ctest --test-dir "$fuzz" -R state_fuzzer --output-on-failure
else
    cmake --build "$build" --target Skitterly_VST3 -j "$jobs"
    rm -rf "$HOME/.vst3/Skitterly.vst3"
    cmake --install "$build" --prefix "$HOME" >/dev/null
    echo "installed Skitterly.vst3 into $HOME/.vst3"
fi
