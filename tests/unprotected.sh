#!/bin/sh
# A compiler that drops the stack protector behind the build's back, as the
# unprotected preset compiles with: the build asks for it, the programs do
# not have it, and the hardening test must say so.
exec "$@" -fno-stack-protector
