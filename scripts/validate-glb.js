// Validates GLB files with the Khronos glTF validator: prints a line per file and every error
// and warning; exits 1 when any file has an error.
'use strict';
const fs = require('fs');
const validator = require('gltf-validator');

const severities = ['error', 'warning', 'info', 'hint'];

async function validate(file) {
  const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), { maxIssues: 200 });
  const issues = report.issues;
  console.log(`${file}: ${issues.numErrors} errors, ${issues.numWarnings} warnings, ` +
              `${issues.numInfos} infos, ${issues.numHints} hints`);
  for (const message of issues.messages) {
    if (message.severity <= 1) {
      console.log(`  ${severities[message.severity]} ${message.code} ${message.pointer || ''}: ${message.message}`);
    }
  }
  return issues.numErrors === 0;
}

(async () => {
  let ok = true;
  for (const file of process.argv.slice(2)) ok = (await validate(file)) && ok;
  process.exit(ok ? 0 : 1);
})().catch((error) => {
  console.error(`validate-glb: ${error.message || error}`);
  process.exit(1);
});
