// What `quorviz pick` prints for an entity, as fields: render id, entity id, highlight lines,
// tooltip.
'use strict';
const { execFileSync } = require('child_process');

function pick(tool, model, entity) {
  const text = execFileSync(tool, ['pick', model, '--entity', entity], { encoding: 'utf8' });
  const field = (label) => (text.match(new RegExp('^' + label + ': (.*)$', 'm')) || [])[1];
  const tooltip = text.slice(text.indexOf('\ntooltip: ') + 10).replace(/\n$/, '').split('\n  ').join('\n');
  const highlight = [...text.matchAll(/^highlight: (.*)$/gm)].map((m) => m[1]);
  return { renderId: field('render id'), entityId: field('entity id'), highlight, tooltip };
}

module.exports = { pick };
