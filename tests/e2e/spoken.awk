# SPDX-License-Identifier: GPL-3.0-or-later
# What speech-dispatcher handed to espeak-ng, from its espeak-ng module's log
# (Debug 1): each utterance on a line of its own, as plain text. The module
# logs "Requested data: |SSML| TYPE ..."; a text with line breaks goes on in
# lines of its own. Orca's index marks and the rest of the markup go.
function out() {
  if (!on) return
  sub(/\|( -?[0-9]+)+[ \t]*$/, "", s)
  gsub(/<[^>]*>/, "", s)
  gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s)
  gsub(/&apos;/, "'", s); gsub(/&amp;/, "\\&", s)
  gsub(/[ \t]+/, " ", s); sub(/^ /, "", s); sub(/ $/, "", s)
  if (s != "") print s
  on = 0
}
at = index($0, "Requested data: |") {
  out()
  s = substr($0, at + 17); on = 1
  if (s ~ /\|( -?[0-9]+)+[ \t]*$/) out()
  next
}
# A new line of the log, with its time, ends an utterance that had no end.
on && /^ ?[A-Z][a-z][a-z] [A-Z][a-z][a-z] +[0-9]+ [0-9:]+ [0-9]+ \[/ { out(); next }
on { s = s " " $0; if ($0 ~ /\|( -?[0-9]+)+[ \t]*$/) out() }
END { out() }
