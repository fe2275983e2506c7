// The share of a GLB that one placed copy of a shape adds: the JSON of its outline node (its
// name, ids, matrix and feature run) and of its feature runs, averaged over the copies drawn
// from a shared mesh. Prints "placement_bytes N copies N".
// Usage: node bench/glb-placements.js FILE.glb
'use strict';
const fs = require('fs');

const glb = fs.readFileSync(process.argv[2]);
const json = JSON.parse(glb.subarray(20, 20 + glb.readUInt32LE(12)).toString('utf8'));
const table = json.extras.quorviz_features;
// The run that holds each feature.
const runOf = [];
table.runs.forEach((run, number) => { for (let k = 0; k < run[0]; ++k) runOf.push(number); });
let bytes = 0, copies = 0;
for (const node of json.nodes || []) {
  if (node.mesh === undefined || !node.extras || !node.extras.features) continue;
  const [first, count] = node.extras.features;
  const runs = new Set(runOf.slice(first, first + count));
  bytes += JSON.stringify(node).length + [...runs].reduce((n, r) => n + JSON.stringify(table.runs[r]).length + 1, 0);
  ++copies;
}
console.log(`placement_bytes ${copies ? Math.round(bytes / copies) : 0} copies ${copies}`);
