#!/usr/bin/env node
// comment
const re = /a+\/b/g;
async function f(x) {
  return `t ${x}` + 0x1F + obj.method(1);
}
