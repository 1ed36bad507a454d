#!/bin/bash
# say hello
name="world ${USER}"
if [ -n "$name" ]; then
  echo "hi $name" --flag 42
fi
cat <<EOF
body $x
EOF
