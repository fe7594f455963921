#!/usr/bin/env bash
# Sets up a Debian 12 machine and builds the programs.
#   ./setup.sh run    install what is missing, build a Release build, start ZentrelPC
#                     with the demonstration head (arguments after run replace it)
#   ./setup.sh test   install what is missing, build the test build, run every test
#   ./setup.sh bench  install what is missing, build and run the benchmarks
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ gettext fonts-dejavu-core
          qt6-base-dev qt6-serialport-dev qt6-svg-dev libqcustomplot-dev
          libyaml-cpp-dev libcrypt-dev dpkg-dev)

install_missing() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

# The monitor's arguments for run: those given, or the demonstration head, so
# that a first start shows a live head rather than an empty window.
monitor_arguments() {
    if [ $# -gt 0 ]; then arguments=("$@"); else arguments=(--connect demo); fi
}

# Sourced (as a test does), the file only defines its functions.
[ "${BASH_SOURCE[0]}" = "$0" ] || return 0

case "${1:-}" in
run)
    install_missing "${packages[@]}"
    cmake --preset release
    cmake --build --preset release
    monitor_arguments "${@:2}"
    exec build/release/bin/ZentrelPC "${arguments[@]}"
    ;;
test)
    # promtool and Prometheus, amtool and Alertmanager, systemd-analyze: the
    # deployment files' tests; openssl and htpasswd make the tests' certificates
    # and password hashes.
    install_missing "${packages[@]}" prometheus prometheus-alertmanager systemd openssl apache2-utils
    cmake --preset test
    cmake --build --preset test
    exec ctest --preset test
    ;;
bench)
    install_missing "${packages[@]}" libbenchmark-dev openssl
    cmake --preset bench
    cmake --build --preset bench
    for program in build/bench/bin/bench_*; do
        "$program"
    done
    ;;
*)
    sed -n '2,6p' "$0"
    exit 2
    ;;
esac
