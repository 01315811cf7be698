# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced: sets $mirror and $security to the Debian archives apt uses here
# (deb822 or one-line sources), or to deb.debian.org's.
mirror="" security=""
for uri in $( (cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '/^URIs:/ {for (i = 2; i <= NF; i++) print $i}'
               cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
                 awk '$1 == "deb" {for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) {print $i; break}}')); do
  case "$uri" in
    */debian-security | */debian-security/) security=${security:-${uri%/}} ;;
    */debian | */debian/) mirror=${mirror:-${uri%/}} ;;
  esac
done
mirror=${mirror:-http://deb.debian.org/debian}
security=${security:-http://deb.debian.org/debian-security}
