// What `quorviz pick` answers for an entity, and the check that a view page answers the same
// when the entity is hovered and clicked.
'use strict';
const assert = require('assert');
const { execFileSync } = require('child_process');

// What `quorviz pick MODEL_ARGS... --entity ENTITY` prints, as fields: render id, entity id,
// highlight lines, tooltip.
function pick(tool, modelArgs, entity) {
  const text = execFileSync(tool, ['pick', ...modelArgs, '--entity', entity], { encoding: 'utf8' });
  const field = (label) => (text.match(new RegExp('^' + label + ': (.*)$', 'm')) || [])[1];
  const tooltip = text.slice(text.indexOf('\ntooltip: ') + 10).replace(/\n$/, '').split('\n  ').join('\n');
  const highlight = [...text.matchAll(/^highlight: (.*)$/gm)].map((m) => m[1]);
  return { renderId: field('render id'), entityId: field('entity id'), highlight, tooltip };
}

// Hovers and clicks `entity` in the page: its tooltip, selection and highlight set must be
// `expected` (pick's answer). Returns where on the page it was.
async function expectPageAnswers(page, entity, expected) {
  const where = await page.evaluate((id) => window.quorviz.screenOf(id), expected.renderId);
  assert.ok(where, `${entity} (${expected.renderId}) is not visible in the page`);
  await page.mouse.move(where.x, where.y);
  assert.strictEqual(await page.evaluate(() => window.quorviz.tooltip()), expected.tooltip, entity);
  await page.mouse.click(where.x, where.y);
  const selection = await page.evaluate(() => window.quorviz.selection());
  assert.ok(selection.startsWith(`render id: ${expected.renderId}\nentity id: ${expected.entityId}\n`),
            `${entity}: ${selection}`);
  assert.deepStrictEqual(await page.evaluate(() => window.quorviz.highlighted), expected.highlight, entity);
  return where;
}

module.exports = { pick, expectPageAnswers };
