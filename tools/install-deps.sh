#!/usr/bin/env bash
# Installs the Debian packages that building and testing Velmora need (skips what is there).
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache
    juce-modules-source lv2-dev
    libflac-dev libvorbis-dev libogg-dev libcurl4-openssl-dev
    libasound2-dev libjack-jackd2-dev libfreetype-dev
    libgtest-dev libbenchmark-dev
    lilv-utils jalv jackd2 ardour python3 python3-numpy python3-mido openssl ca-certificates
    xvfb sordi clang libclang-rt-14-dev
    fonts-dejavu-core xdotool x11-apps x11-utils
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

echo "Installing: ${missing[*]}" >&2
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
