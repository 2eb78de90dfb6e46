#!/usr/bin/env bash
# The i386 Debian 12 root in which the tree is built and tested as the 32-bit x86 program the plant's
# host is. Made once per machine, outside the tree, and reused while it is complete and carries the
# packages of scripts/install-deps.sh (the same list) plus its own:
#
#   scripts/i386-root.sh path            makes or updates the root when needed; prints its folder
#   scripts/i386-root.sh run COMMAND...  runs COMMAND inside it (chroot), the tree at its own path
#
# Folder: $R13_I386_ROOT, else ${XDG_CACHE_HOME:-$HOME/.cache}/r13/i386-root. The root is complete
# when its stamp, written last, holds the hash of its package list: a changed list updates it
# (installs what is missing), a root whose base system never finished is made again. The mirror is
# the machine's own Debian mirror (its apt sources), or $R13_DEBIAN_MIRROR.
#
# A command runs in a mount namespace of its own: /proc, /sys, /dev (with /dev/pts and /dev/shm),
# a fresh /tmp and the tree are mounted there only, so nothing of them outlives the command, whatever
# way it ends; on its way out the command's processes still running in the root are ended and the
# mounts undone. Needs root (debootstrap, chroot, mount).
set -euo pipefail
tree=$(cd "$(dirname "$0")/.." && pwd)
root=${R13_I386_ROOT:-${XDG_CACHE_HOME:-$HOME/.cache}/r13/i386-root}
suite=bookworm
# The root's own packages, beside the project's: the Windows boundary's 32-bit Wine, the plant's
# locale, ccache for rebuilds, and GNU time for the benchmarks' peak memory.
root_packages=(wine32 locales ccache time)
# Raised when the way the root is made changes, so that older roots are updated.
root_format=1

fail() {
  echo "i386-root: $*" >&2
  exit 1
}

# ---------------------------------------------------------------------------------------------
# Running a command inside the root (the second half runs in the private mount namespace).

inside() { # inside COMMAND...: in the private mount namespace
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/r13-i386-tmp.XXXXXX")
  chmod 1777 "$scratch"
  mkdir -m 700 "$scratch/runtime" # the root user's XDG_RUNTIME_DIR, which Qt asks for
  own_namespace=$(readlink /proc/self/ns/mnt)
  trap 'leave' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM HUP
  mount --make-rprivate /
  mount -t proc proc "$root/proc"
  mount --rbind /sys "$root/sys"
  mount --rbind /dev "$root/dev"
  mount --bind "$scratch" "$root/tmp"
  mkdir -p "$root$tree"
  mount --bind "$tree" "$root$tree"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  # The certificates this machine trusts, for the root's npm (the grammar check's packages): a machine
  # whose registry is reached through its own certificate authority reaches it from the root alike.
  local node_ca=()
  if [ -f /etc/ssl/certs/ca-certificates.crt ]; then
    cp /etc/ssl/certs/ca-certificates.crt "$root/etc/r13-machine-ca.crt"
    node_ca=(NODE_EXTRA_CA_CERTS=/etc/r13-machine-ca.crt)
  fi
  # setarch: uname in the root says i686, so that builds see the machine they build for.
  setarch i686 chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 XDG_RUNTIME_DIR=/tmp/runtime CCACHE_BASEDIR="$tree" "${node_ca[@]}" "$@"
}

# The processes of this namespace whose root is the i386 root: what the command left running.
leftovers() {
  local p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/ns/mnt" 2>/dev/null)" = "$own_namespace" ] || continue
    [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] || continue
    echo "${p#/proc/}"
  done
}

leave() {
  local status=$? pids attempt
  pids=$(leftovers)
  if [ -n "$pids" ]; then
    echo "i386-root: encerrando processos deixados na raiz: $(echo $pids)" >&2
    kill -TERM $pids 2>/dev/null || true
    for attempt in $(seq 20); do
      pids=$(leftovers)
      [ -z "$pids" ] && break
      sleep 0.5
    done
    [ -n "$pids" ] && kill -KILL $pids 2>/dev/null || true
  fi
  umount -R "$root$tree" "$root/tmp" "$root/dev" "$root/sys" "$root/proc" 2>/dev/null || true
  if ! findmnt -rn -o TARGET | grep -q "^$root/"; then
    rm -rf "$scratch"
  else
    echo "i386-root: montagens ainda presentes em $root" >&2
    status=1
  fi
  exit "$status"
}

enter() { # enter COMMAND...
  unshare --mount --propagation private -- "$0" __inside "$root" "$@"
}

# ---------------------------------------------------------------------------------------------
# Making the root.

mirror() {
  local found
  if [ -n "${R13_DEBIAN_MIRROR:-}" ]; then
    echo "$R13_DEBIAN_MIRROR"
    return
  fi
  # The first Debian archive (not its security archive) the machine's apt sources name.
  found=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null \
    | grep -E '^[[:space:]]*(deb|URIs:)[[:space:]]' | grep -oE '(https?|file)://[^[:space:]]+' \
    | grep -E '/debian/?$' | head -n 1 || true)
  echo "${found:-http://deb.debian.org/debian}"
}

package_list() {
  "$tree/scripts/install-deps.sh" --list "${root_packages[@]}"
}

wanted_stamp() {
  { echo "format $root_format $suite i386 minbase"; package_list; } | sha256sum | cut -d' ' -f1
}

# The base system, by debootstrap in two stages, so that a machine that cannot run 32-bit programs
# says so before anything of the root runs.
make_base() {
  local from
  from=$(mirror)
  echo "i386-root: criando a raiz Debian 12 i386 em $root (espelho $from)"
  rm -rf "$root"
  mkdir -p "$root"
  "$tree/scripts/install-deps.sh" debootstrap
  debootstrap --arch=i386 --variant=minbase --foreign "$suite" "$root" "$from" >"$root.debootstrap.log" 2>&1 \
    || { tail -n 20 "$root.debootstrap.log" >&2; fail "debootstrap falhou (registro em $root.debootstrap.log)"; }
  if ! chroot "$root" /bin/true 2>/dev/null; then
    fail "este computador não executa programas x86 de 32 bits (o núcleo não tem CONFIG_IA32_EMULATION," \
      "ou ela está desligada). Registre no binfmt_misc o qemu-i386 de bookworm-backports (qemu-user-static;" \
      "o qemu 7.2 do Debian 12 falha ao iniciar processos do Qt) e rode de novo."
  fi
  chroot "$root" /debootstrap/debootstrap --second-stage >>"$root.debootstrap.log" 2>&1 \
    || { tail -n 20 "$root.debootstrap.log" >&2; fail "debootstrap falhou (registro em $root.debootstrap.log)"; }
  cat >"$root/etc/apt/sources.list" <<EOF
deb $from $suite main
deb $from $suite-updates main
deb ${from%/debian*}/debian-security $suite-security main
EOF
  # No package may start a service in the root; the tests start their own servers.
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod 755 "$root/usr/sbin/policy-rc.d"
  touch "$root/.r13-base"
}

ensure() {
  local want started
  [ "$(id -u)" -eq 0 ] || fail "precisa ser executado como root (debootstrap, chroot, mount)"
  want=$(wanted_stamp)
  mkdir -p "$(dirname "$root")"
  # Commands share the root (a shared lock while they run); making or updating it waits until none
  # runs (an exclusive one).
  exec 9>"$root.lock"
  flock -s 9
  [ "$(cat "$root/.r13-complete" 2>/dev/null)" = "$want" ] && return
  flock -u 9
  flock 9
  if [ "$(cat "$root/.r13-complete" 2>/dev/null)" != "$want" ]; then
    started=$SECONDS
    [ -f "$root/.r13-base" ] || make_base
    echo "i386-root: base pronta em $((SECONDS - started)) s; instalando os pacotes do projeto"
    rm -f "$root/.r13-complete"
    enter "$tree/scripts/install-deps.sh" "${root_packages[@]}"
    enter "$tree/scripts/ensure-ptbr-locale.sh"
    enter /usr/bin/apt-get clean
    echo "$want" >"$root/.r13-complete"
    echo "i386-root: raiz pronta em $((SECONDS - started)) s"
  fi
  flock -s 9
}

case "${1:-}" in
  __inside)
    root=$2
    shift 2
    inside "$@"
    ;;
  path)
    ensure >&2
    echo "$root"
    ;;
  run)
    shift
    [ $# -gt 0 ] || fail "uso: $0 run COMANDO..."
    ensure
    enter "$@"
    ;;
  *)
    fail "uso: $0 path | run COMANDO..."
    ;;
esac
