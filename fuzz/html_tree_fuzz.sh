#!/bin/sh
# Builds the libFuzzer harness of the received-HTML reader and writer with clang under ASan and UBSan
# into build/fuzz, seeds it with pages that once crashed the writer, and runs it for SECONDS
# (default 300) on JOBS processes (default 1).
#   fuzz/html_tree_fuzz.sh [SECONDS] [JOBS]
# Needs clang 14 with its libFuzzer (Debian: clang-14, libclang-rt-14-dev) and qt6-base-dev.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
out=$top/build/fuzz
mkdir -p "$out/corpus" "$out/seeds"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -fno-omit-frame-pointer -fPIC -DQT_NO_KEYWORDS -DQT_USE_QSTRINGBUILDER \
    -I"$top/src" -I"$top/tests/common" $(pkg-config --cflags Qt6Core Qt6Gui) \
    "$top/fuzz/html_tree_fuzz.cpp" "$top"/src/common/MailHtml*.cpp "$top/src/common/HtmlReferences.cpp" \
    $(pkg-config --libs Qt6Core Qt6Gui) -o "$out/html_tree_fuzz"

seed() { printf '%s' "$2" > "$out/seeds/$1"; }
seed template-table '<template><table></table></template>'
seed letter '<p>Hello</p><template><table><tr><td>x</td></tr></table></template><p>Bye</p>'
seed in-cell '<table><tr><td><template><table></table></template>text</td></tr></table>'
seed stray-end '<template></figcaption><sub><table></table>'
seed nested '<template><template><table>'
seed left-open '<template><table></template><body><span>Foo'
seed links '<template><a><table><a>'
seed in-table '<table><template></template></table><table><tr><td><table><template></template></table>'
seed cell-open '<p>Hello</p><template><td>cell</template><p>Important text after the template</p>'
seed scope '<div><template></div>Hello'
seed math '<math><mi>a b</mi><annotation-xml encoding=text/html><svg><desc>c</desc></svg></annotation-xml></math>'
seed frameset '<frameset><plaintext>a</plaintext>b'
seed lists '<ol type=a><li>x<li>y<dl><dt>a<dd>b</dl><p>c<pre>d</pre><select><option>e</select></ol>'
seed caption '<table><tr><td>a</td></tr><caption>t<table><tr><td>x</td></tr></table></caption></table>'

cat > "$out/html.dict" <<'DICT'
"<template>"
"</template>"
"<table>"
"</table>"
"<tr>"
"<td>"
"</td>"
"<th>"
"<tbody>"
"<caption>"
"<colgroup>"
"<select>"
"<option>"
"<svg>"
"</svg>"
"<math>"
"<mi>"
"<annotation-xml encoding=text/html>"
"<foreignObject>"
"<desc>"
"<head>"
"<body>"
"<frameset>"
"<pre>"
"<textarea>"
"<plaintext>"
"<xmp>"
"<script>"
"<style>"
"<title>"
"<a>"
"<p>"
"</p>"
"<li>"
"<ol>"
"<ul>"
"<dl>"
"<dt>"
"<dd>"
"<h1>"
"</h2>"
"<div>"
"</div>"
"<span>"
"<b>"
"<font color=red>"
"<br>"
"</br>"
"<img src=x>"
"<wbr>"
"<input value=v>"
"<![CDATA["
"]]>"
"<!--"
"-->"
"/>"
"&amp;"
"\x00"
" colspan=1000"
" rowspan=9"
DICT

cd "$out"
jobs=${2:-1}
# more than one job runs in processes of their own that log to fuzz-<n>.log
[ "$jobs" -gt 1 ] && parallel="-jobs=$jobs -workers=$jobs" || parallel=
exec ./html_tree_fuzz -dict=html.dict -max_len=4096 -timeout=10 -rss_limit_mb=4096 \
    -max_total_time="${1:-300}" $parallel -print_final_stats=1 corpus seeds
