// The demo's view page in headless Chromium: it loads offline without errors, its picture
// matches the tool's PNG, and hovering, clicking and the entity list answer what
// `quorviz pick` answers for the same nodes.
// Usage: node view-test.js QUORVIZ_BINARY DEMO_MODEL WORK_FOLDER
'use strict';
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { launchBrowser, openPage } = require('./page-session');
const { decodePng } = require('./png');
const { pick: pickAnswer, expectPageAnswers } = require('./pick-answers');

const [tool, model, work] = process.argv.slice(2);
const SIDE = 260; // the page's side panel, CSS pixels

const pick = (entity) => pickAnswer(tool, [model], entity);

// The box and mean colour of the pixels that differ from the background, which is read from
// each row's first pixel (the model never reaches the picture's left edge).
function modelPixels(image) {
  const { width, height, pixels } = image;
  let left = width, right = -1, top = height, bottom = -1, count = 0;
  const sum = [0, 0, 0];
  for (let y = 0; y < height; ++y) {
    const row = y * width * 4;
    for (let x = 0; x < width; ++x) {
      const at = row + x * 4;
      let difference = 0;
      for (let k = 0; k < 3; ++k) difference += Math.abs(pixels[at + k] - pixels[row + k]);
      if (difference <= 24) continue;
      left = Math.min(left, x); right = Math.max(right, x); top = Math.min(top, y); bottom = Math.max(bottom, y);
      for (let k = 0; k < 3; ++k) sum[k] += pixels[at + k];
      ++count;
    }
  }
  return { left, right, top, bottom, count, mean: sum.map((s) => s / Math.max(count, 1)) };
}

async function main() {
  fs.mkdirSync(work, { recursive: true });
  execFileSync(tool, ['demo', '-o', work], { stdio: 'ignore' });
  const picture = decodePng(fs.readFileSync(path.join(work, 'demo.png')));
  const browser = await launchBrowser();
  try {
    const { page, problems } = await openPage(browser, path.join(work, 'demo.html'), SIDE + picture.width,
                                              picture.height);
    const canvas = page.locator('#view canvas');

    // The page's first view is the tool's picture: same framing, similar colours (the page
    // lights and shades its own way, so the bounds are loose but far below what a missing
    // body, a wrong frame or a flipped axis would make).
    const shot = decodePng(await canvas.screenshot());
    assert.deepStrictEqual([shot.width, shot.height], [picture.width, picture.height]);
    const seen = modelPixels(shot), expected = modelPixels(picture);
    const span = Math.max(picture.width, picture.height);
    for (const side of ['left', 'right', 'top', 'bottom']) {
      assert.ok(Math.abs(seen[side] - expected[side]) <= 0.06 * span,
                `model's ${side} edge at ${seen[side]} px, the tool's picture at ${expected[side]} px`);
    }
    assert.ok(Math.abs(seen.count - expected.count) <= 0.25 * expected.count,
              `${seen.count} model pixels, the tool's picture ${expected.count}`);
    for (let k = 0; k < 3; ++k) {
      assert.ok(Math.abs(seen.mean[k] - expected.mean[k]) <= 40,
                `mean colour ${seen.mean.map(Math.round)}, the tool's picture ${expected.mean.map(Math.round)}`);
    }

    // Hover and click faces: a curved one, a flat one, and one of a body in a collection.
    for (const entity of ['face:ball.0', 'face:base.1', 'face:tower.0']) {
      const where = await expectPageAnswers(page, entity, pick(entity));
      // The node under the cursor wears the highlight colour now.
      await page.mouse.move(1, 1);
      const marked = decodePng(await page.screenshot({ clip: { x: where.x - 1, y: where.y - 1, width: 3, height: 3 } }));
      const [r, g, b] = marked.pixels.subarray(16, 19);
      assert.ok(r > 150 && b > 130 && g < 110, `${entity}: colour ${[r, g, b]} under the cursor after the click`);
    }

    // A click on the background takes the marks away.
    const box = await canvas.boundingBox();
    await page.mouse.click(box.x + 4, box.y + 4);
    assert.deepStrictEqual(await page.evaluate(() => window.quorviz.highlighted), []);

    // The entity list selects a body as the renderer highlights it.
    const ball = pick('body:ball');
    await page.locator('#entities li', { hasText: /^ball$/ }).click();
    assert.deepStrictEqual(await page.evaluate(() => window.quorviz.highlighted), ball.highlight);

    // Every pass can be shown: the ball is green in the last, blue before its colour edit.
    assert.strictEqual(await page.evaluate(() => window.quorviz.passes), 4);
    const ballFace = pick('face:ball.0').renderId;
    const ballColour = async () => {
      const where = await page.evaluate((id) => window.quorviz.screenOf(id), ballFace);
      assert.ok(where, `${ballFace} is not visible in the page`);
      const shot = decodePng(await page.screenshot({ clip: { x: where.x, y: where.y, width: 1, height: 1 } }));
      return [...shot.pixels.subarray(0, 3)];
    };
    await page.locator('#entities li', { hasText: /^base$/ }).click(); // the ball unmarked
    const [, green] = await ballColour();
    await page.selectOption('#pass', '0');
    await page.waitForFunction(() => window.quorviz.ready);
    const [red, , blue] = await ballColour();
    assert.ok(green > 90 && blue > 120 && red < 100, `ball green ${green} after, blue ${blue} before the edit`);

    assert.deepStrictEqual(problems, []);
  } finally {
    await browser.close();
  }
  console.log('view page: loads offline, matches the picture, tooltips and highlights match pick');
}

main().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
