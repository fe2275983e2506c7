// The view page of a STEP assembly in headless Chromium: it loads offline without errors, turns
// under a drag, and hovering, clicking and the entity list answer what `quorviz pick` answers
// for the same faces and bodies of the CAD file.
// Usage: node view-cad-test.js QUORVIZ_BINARY STEP_FILE WORK_FOLDER
'use strict';
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { launchBrowser, openPage } = require('./page-session');
const { decodePng } = require('./png');

const [tool, model, work] = process.argv.slice(2);
const meshing = ['--deflection', '0.5', '--angle', '30'];

// What `quorviz pick` prints, as fields: render id, entity id, highlight lines, tooltip.
function pick(entity) {
  const text = execFileSync(tool, ['pick', model, ...meshing, '--entity', entity], { encoding: 'utf8' });
  const field = (label) => (text.match(new RegExp('^' + label + ': (.*)$', 'm')) || [])[1];
  const tooltip = text.slice(text.indexOf('\ntooltip: ') + 10).replace(/\n$/, '').split('\n  ').join('\n');
  const highlight = [...text.matchAll(/^highlight: (.*)$/gm)].map((m) => m[1]);
  return { renderId: field('render id'), entityId: field('entity id'), highlight, tooltip };
}

async function main() {
  fs.mkdirSync(work, { recursive: true });
  const file = path.join(work, 'mechanism.html');
  execFileSync(tool, ['view', model, ...meshing, '-o', file], { stdio: 'ignore' });
  const browser = await launchBrowser();
  try {
    const { page, problems } = await openPage(browser, file, 1000, 700);
    const canvas = page.locator('#view canvas');
    const box = await canvas.boundingBox();

    // Hover and click faces of the instances: one of the instance with a colour of its own,
    // the face with a colour of its own, one of the plain instance.
    for (const entity of ['face:mechanism/screw-2.3', 'face:mechanism/screw-1.0', 'face:mechanism/screw-3.5']) {
      const expected = pick(entity);
      const where = await page.evaluate((id) => window.quorviz.screenOf(id), expected.renderId);
      assert.ok(where, `${entity} (${expected.renderId}) is not visible in the page`);
      await page.mouse.move(where.x, where.y);
      assert.strictEqual(await page.evaluate(() => window.quorviz.tooltip()), expected.tooltip, entity);
      await page.mouse.click(where.x, where.y);
      const selection = await page.evaluate(() => window.quorviz.selection());
      assert.ok(selection.startsWith(`render id: ${expected.renderId}\nentity id: ${expected.entityId}\n`),
                `${entity}: ${selection}`);
      assert.deepStrictEqual(await page.evaluate(() => window.quorviz.highlighted), expected.highlight, entity);
    }

    // A drag across the view turns the model: the picture changes.
    const before = decodePng(await canvas.screenshot());
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 2 + 120, box.y + box.height / 2 + 40, { steps: 8 });
    await page.mouse.up();
    const after = decodePng(await canvas.screenshot());
    let changed = 0;
    for (let i = 0; i < before.pixels.length; i += 4) {
      if (Math.abs(before.pixels[i] - after.pixels[i]) > 24) ++changed;
    }
    assert.ok(changed > 500, `${changed} pixels changed after a drag`);

    // The entity list names the instances by their paths and selects them as the renderer does.
    const screw = pick('body:mechanism/screw-2');
    await page.locator('#entities li', { hasText: /^mechanism\/screw-2$/ }).click();
    assert.deepStrictEqual(await page.evaluate(() => window.quorviz.highlighted), screw.highlight);

    assert.deepStrictEqual(problems, []);
  } finally {
    await browser.close();
  }
  console.log('view page of a STEP assembly: loads offline, turns, tooltips and highlights match pick');
}

main().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
