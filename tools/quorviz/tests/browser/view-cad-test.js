// The view page of a STEP assembly in headless Chromium: it loads offline without errors, turns
// under a drag, and hovering, clicking and the entity list answer what `quorviz pick` answers
// for the same faces and bodies of the CAD file; placed copies of one part answer and hide
// each for itself.
// Usage: node view-cad-test.js QUORVIZ_BINARY STEP_FILE WORK_FOLDER
'use strict';
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { launchBrowser, openPage } = require('./page-session');
const { decodePng } = require('./png');
const { pick: pickAnswer, expectPageAnswers } = require('./pick-answers');

const [tool, model, work] = process.argv.slice(2);
const meshing = ['--deflection', '0.5', '--angle', '30'];

const pick = (entity) => pickAnswer(tool, [model, ...meshing], entity);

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
      await expectPageAnswers(page, entity, pick(entity));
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

    // The two rods are placed copies of one part, drawn from one mesh: each answers for its own
    // instance in the tooltip and the selection, and the tree hides one alone.
    const visible = async (entity) =>
      (await page.evaluate((id) => window.quorviz.screenOf(id), pick(entity).renderId)) !== null;
    const shownFace = async (body) => {
      // The rod has 37 faces.
      for (let k = 0; k < 37; ++k) if (await visible(`face:${body}.${k}`)) return `face:${body}.${k}`;
      assert.fail(`no face of ${body} is visible`);
    };
    // The rods are small beside the screws: seen from the top, without edges and vertex dots
    // over them, their faces show.
    await page.click('#view-top');
    await page.uncheck('#show-edges');
    await page.uncheck('#show-vertices');
    const rods = ['mechanism/rod-left', 'mechanism/rod-right'];
    const faces = [];
    for (const rod of rods) {
      const face = await shownFace(rod);
      faces.push(face);
      await expectPageAnswers(page, face, pick(face));
      assert.strictEqual(await page.evaluate(() => window.quorviz.tooltipName()), rod);
      const selection = await page.evaluate(() => window.quorviz.selection());
      assert.strictEqual(selection.split('\n')[2], `name: ${rod}`, selection);
    }
    const treeBox = (name) => page.locator('#entities li', { hasText: new RegExp(`^${name}$`) }).locator('input');
    await treeBox(rods[0]).uncheck();
    assert.ok(!(await visible(faces[0])) && (await visible(faces[1])), 'one rod hidden alone');
    await treeBox(rods[0]).check();
    assert.ok(await visible(faces[0]), 'the rod shown again');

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
