#!/usr/bin/env bash
# Runs commands in a brand-new Debian 12 root that holds only a minimal system and what
# the README asks a new user to have (git and make), with this repository cloned into it.
# Whatever the project needs beyond that, its own make targets must install: a missing
# install step fails here even when the machine itself already has the package.
#   tools/fresh-root.sh 'make test' 'make package' ...
# Needs root. Exits 75 when no root can be made (no debootstrap, the archive out of reach),
# having said why in one line; otherwise with the first failing command's exit code.
set -u

repo=$(cd "$(dirname "$0")/.." && pwd)
suite=bookworm
[ "$(id -u)" -eq 0 ] || { echo "fresh-root: needs root (debootstrap and chroot)" >&2; exit 75; }

# The archive this machine's own apt uses, so the root comes from the same place.
debian_mirror() {
  local uri
  uri=$(sed -n 's/^URIs:[[:space:]]*//p' /etc/apt/sources.list.d/*.sources 2>/dev/null | grep -v security | head -1)
  [ -n "$uri" ] || uri=$(awk '$1 == "deb" && $0 !~ /security/ { print $2; exit }' /etc/apt/sources.list 2>/dev/null)
  echo "${uri:-http://deb.debian.org/debian}"
}

root=$(mktemp -d /var/tmp/vexel-root.XXXXXX)
mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null; done
  # Never remove through a mount that is still there.
  if grep -q " $root/" /proc/mounts; then
    echo "fresh-root: $root still has mounts; left in place" >&2
  else
    rm -rf --one-file-system "$root"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mount_in() {  # mount arguments... target (inside the root)
  local target="$root${*: -1}"
  mkdir -p "$target"
  mount "${@:1:$#-1}" "$target" && mounted+=("$target")
}

if ! command -v debootstrap >/dev/null 2>&1; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap >/dev/null 2>&1 ||
    { apt-get update -q >/dev/null 2>&1 && DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap >/dev/null 2>&1; }
fi
if ! command -v debootstrap >/dev/null 2>&1; then
  echo "fresh-root: debootstrap cannot be installed, so no brand-new root can be made" >&2
  exit 75
fi
mirror=$(debian_mirror)
echo "fresh-root: making a minimal $suite root in $root"
if ! debootstrap --variant=minbase --include=git,make "$suite" "$root" "$mirror" > "$root.log" 2>&1; then
  echo "fresh-root: the Debian archive could not be reached, so no brand-new root was made ($(tail -1 "$root.log"))" >&2
  rm -f "$root.log"
  exit 75
fi
rm -f "$root.log"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null
# The machine's own extra trust for TLS (a proxy's certificate authority, say) travels
# in as its resolver does, so that npm reaches its registry from the root as from here.
extra_ca=()
for ca in "${NODE_EXTRA_CA_CERTS:-}" "${SSL_CERT_FILE:-}"; do
  if [ -n "$ca" ] && [ -r "$ca" ]; then
    mkdir -p "$root/etc/ssl/fresh-root" && cp "$ca" "$root/etc/ssl/fresh-root/extra-ca.pem" &&
      extra_ca=(NODE_EXTRA_CA_CERTS=/etc/ssl/fresh-root/extra-ca.pem)
    break
  fi
done
mount_in -t proc proc /proc
mount_in -t sysfs sysfs /sys
mount_in --rbind /dev /dev
# Mounts made under the root never travel back to the machine's own /dev.
mount --make-rslave "$root/dev"
mount_in -t tmpfs tmpfs /tmp
mount_in --bind -o ro "$repo" /src

# A clone, as a new user makes one: only what is committed goes in.
chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 CI="${CI:-}" \
  git -c safe.directory='*' clone -q /src /root/vexel || exit 1
# Each step says how long it took, and at the end all of them, so that a run's figures
# can be read off its log.
started=$SECONDS
for step in "$@"; do
  echo "fresh-root: $step"
  step_started=$SECONDS
  chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 CI="${CI:-}" \
    FUZZ_SECONDS="${FUZZ_SECONDS:-60}" "${extra_ca[@]}" /bin/sh -c "cd /root/vexel && $step" || exit $?
  echo "fresh-root: $step took $((SECONDS - step_started)) s"
done
echo "fresh-root: all $# steps took $((SECONDS - started)) s on $(nproc) cores"
