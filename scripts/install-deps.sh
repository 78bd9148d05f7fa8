#!/usr/bin/env bash
# Installs the Debian packages a build needs, and nothing when they are all there already.
# Usage: scripts/install-deps.sh build|test|package|fuzz|bench
set -euo pipefail

build=(cmake ninja-build g++ pkg-config libutf8proc-dev nlohmann-json3-dev qt6-base-dev qt6-svg-dev
       libqrencode-dev libssl-dev libxcb1-dev qt6-l10n-tools)
test=("${build[@]}" libgtest-dev libbenchmark-dev iproute2 lsof python3 openssh-server openssh-client
      podman runc uidmap slirp4netns catatonit busybox-static zbar-tools
      xvfb x11-utils xdotool imagemagick dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0
      python3-dbus python3-gi trayer xfce4-panel xfconf qt6-translations-l10n
      desktop-file-utils appstream man-db zsh fish dpkg-dev file
      gunicorn python3-flask nginx-light mariadb-server libcap2-bin git)
package=("${build[@]}" dpkg-dev file)
fuzz=("${build[@]}" clang libclang-rt-14-dev)
bench=("${build[@]}" libbenchmark-dev hyperfine lsof iproute2 python3)

case "${1:-build}" in
    build) wanted=("${build[@]}") ;;
    test) wanted=("${test[@]}") ;;
    package) wanted=("${package[@]}") ;;
    fuzz) wanted=("${fuzz[@]}") ;;
    bench) wanted=("${bench[@]}") ;;
    *) echo "usage: $0 build|test|package|fuzz|bench" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
