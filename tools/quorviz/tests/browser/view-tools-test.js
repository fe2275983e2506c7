// The view page's tools in headless Chromium: the outline tree shows and hides nodes and
// levels, the edge and vertex toggles, the section plane, measuring against the model's own
// geometry, the standard views, and vertex dots off at first where they would hide the faces.
// Usage: node view-tools-test.js QUORVIZ_BINARY WORK_FOLDER
'use strict';
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { launchBrowser, openPage } = require('./page-session');
const { pick: pickAnswer, expectPageAnswers } = require('./pick-answers');

const [tool, work] = process.argv.slice(2);

// A plate, a post turned 30 degrees about z, a pin and two wheels; the post's corners are known.
const POST = { size: [3, 4, 12], at: [40, 10, 5], degrees: 30 };
const MODEL = {
  format: 'quorviz-model/1',
  entities: [
    { name: 'plate', kind: 'block', size: [30, 20, 4], color: [0.7, 0.7, 0.75] },
    { name: 'post', kind: 'block', size: POST.size, color: [0.9, 0.5, 0.1],
      transform: { translate: POST.at, rotate: { axis: [0, 0, 1], degrees: POST.degrees } } },
    { name: 'pin', kind: 'cylinder', radius: 3, height: 10, transform: { translate: [-20, 0, 0] } },
    // Two copies of one shape: written once in the GLB, drawn by each copy's node.
    { name: 'wheel_a', kind: 'torus', major_radius: 6, minor_radius: 2, transform: { translate: [-10, 30, 0] } },
    { name: 'wheel_b', kind: 'torus', major_radius: 6, minor_radius: 2,
      transform: { translate: [15, 30, 0], rotate: { axis: [1, 0, 0], degrees: 60 } } },
  ],
};

function postCorners() {
  const c = Math.cos(POST.degrees * Math.PI / 180), s = Math.sin(POST.degrees * Math.PI / 180), corners = [];
  for (let i = 0; i < 8; ++i) {
    const x = (i & 1 ? 0.5 : -0.5) * POST.size[0], y = (i & 2 ? 0.5 : -0.5) * POST.size[1];
    const z = (i & 4 ? 0.5 : -0.5) * POST.size[2];
    corners.push([POST.at[0] + c * x - s * y, POST.at[1] + s * x + c * y, POST.at[2] + z]);
  }
  return corners;
}
const distance = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);

async function main() {
  fs.mkdirSync(work, { recursive: true });
  const model = path.join(work, 'tools.json');
  fs.writeFileSync(model, JSON.stringify(MODEL));
  execFileSync(tool, ['-q', 'view', model, '-o', path.join(work, 'tools.html')]);
  const pick = (entity) => pickAnswer(tool, [model], entity);
  const id = (entity) => pick(entity).renderId;
  const browser = await launchBrowser();
  try {
    const { page, problems } = await openPage(browser, path.join(work, 'tools.html'), 1260, 700);
    const visible = async (entity) => (await page.evaluate((i) => window.quorviz.screenOf(i), id(entity))) !== null;
    const click = async (entity) => {
      const where = await page.evaluate((i) => window.quorviz.screenOf(i), id(entity));
      assert.ok(where, `${entity} is not visible`);
      await page.mouse.click(where.x, where.y);
      return page.evaluate(() => window.quorviz.measured);
    };

    // Copies drawn from one mesh answer for themselves: tooltip, selection, highlight, hiding;
    // the tooltip and the selection name the model's entity.
    for (const [name, face] of [['wheel_a', 0], ['wheel_b', 0], ['plate', 1]]) {
      await expectPageAnswers(page, `face:${name}.${face}`, pick(`face:${name}.${face}`));
      assert.strictEqual(await page.evaluate(() => window.quorviz.tooltipName()), name);
      const selection = await page.evaluate(() => window.quorviz.selection());
      assert.ok(selection.split('\n')[2] === `name: ${name}`, selection);
    }
    const tree = (name) => page.locator('#entities li', { hasText: new RegExp(`^${name}$`) }).locator('input');
    await tree('wheel_a').uncheck();
    assert.ok(!(await visible('face:wheel_a.0')) && (await visible('face:wheel_b.0')), 'one copy hidden alone');
    await tree('wheel_a').check();

    // Measuring: two vertices give their distance, each end read back where the model has it.
    assert.ok(await page.isChecked('#show-vertices'), 'a small model shows its vertices');
    await page.check('#measure');
    const corners = postCorners(), shown = [];
    for (let k = 0; k < 8; ++k) if (await visible(`vertex:post.${k}`)) shown.push(k);
    assert.ok(shown.length >= 4, `post vertices visible: ${shown}`);
    for (const k of shown.slice(1)) {
      assert.strictEqual((await click(`vertex:post.${shown[0]}`)).kind, 'point');
      const measured = await click(`vertex:post.${k}`);
      assert.strictEqual(measured.kind, 'distance');
      const ends = measured.points.map((p) => corners.reduce((a, b) => (distance(a, p) < distance(b, p) ? a : b)));
      measured.points.forEach((p, i) => assert.ok(distance(p, ends[i]) < 1e-4, `vertex at ${p}, the model's ${ends[i]}`));
      assert.ok(Math.abs(measured.value - distance(ends[0], ends[1])) < 1e-4,
                `distance ${measured.value}, the model's ${distance(ends[0], ends[1])}`);
    }
    // An edge gives its length (edges are 16-bit in the file: to a part in 30,000 of the model).
    let edges = 0;
    for (let k = 0; k < 12; ++k) {
      if (!(await visible(`edge:post.${k}`))) continue;
      const measured = await click(`edge:post.${k}`);
      assert.strictEqual(measured.kind, 'edge');
      assert.ok(POST.size.some((side) => Math.abs(measured.value - side) < 3e-3), `edge length ${measured.value}`);
      ++edges;
    }
    assert.ok(edges >= 3, `${edges} post edges measured`);
    // A point picked on a face lies on that face: on the plate's planes (x = +-15, y = +-10,
    // z = +-2, the plate centred at the origin), to the GLB's 16-bit grid.
    let faces = 0;
    for (let k = 0; k < 6; ++k) {
      if (!(await visible(`face:plate.${k}`))) continue;
      const measured = await click(`face:plate.${k}`);
      const p = measured.points[measured.points.length - 1];
      const off = Math.min(Math.abs(Math.abs(p[0]) - 15), Math.abs(Math.abs(p[1]) - 10), Math.abs(Math.abs(p[2]) - 2));
      assert.ok(off < 5e-3, `a point of face:plate.${k} at ${p}, ${off} off the plate`);
      ++faces;
    }
    assert.ok(faces >= 2, `${faces} plate faces measured`);
    await page.uncheck('#measure');

    // The tree: a node's box hides it, a level's box every node of the level.
    await tree('plate').uncheck();
    assert.ok(!(await visible('face:plate.1')) && (await visible('face:post.1')), 'plate hidden alone');
    await tree('plate').check();
    assert.ok(await visible('face:plate.1'), 'plate shown again');
    const levels = page.locator('#levels input');
    assert.strictEqual(await levels.count(), 3, 'ROOT, PART, the bodies');
    await levels.nth(2).uncheck();
    for (const body of ['plate', 'post', 'pin']) assert.ok(!(await visible(`face:${body}.0`)), `${body} hidden by level`);
    await levels.nth(2).check();
    assert.ok(await visible('face:pin.0'), 'level shown again');

    // Edge and vertex toggles.
    for (const [toggle, kind, count] of [['#show-edges', 'edge', 12], ['#show-vertices', 'vertex', 8]]) {
      let entity = null;
      for (let k = 0; k < count && !entity; ++k) if (await visible(`${kind}:plate.${k}`)) entity = `${kind}:plate.${k}`;
      assert.ok(entity, `a plate ${kind} before ${toggle}`);
      await page.uncheck(toggle);
      assert.ok(!(await visible(entity)), `${entity} hidden by ${toggle}`);
      await page.check(toggle);
    }

    // The section plane along x at 30 cuts the post away, faces and edges, and leaves the rest.
    await page.selectOption('#section-axis', '0');
    const setSlider = (v) => page.$eval('#section-value', (input, value) => {
      input.value = String(value);
      input.dispatchEvent(new Event('input'));
      return window.quorviz.section.at;
    }, v);
    const low = await setSlider(0), high = await setSlider(1000);
    const at = await setSlider(Math.round((30 - low) / (high - low) * 1000));
    assert.ok(at > 25 && at < 36, `section at x = ${at}`);
    assert.ok(!(await visible('face:post.1')) && !(await visible('edge:post.0')), 'the post is cut away');
    assert.ok((await visible('face:plate.1')) && (await visible('face:pin.0')), 'the rest stays');
    await page.selectOption('#section-axis', '');
    assert.ok(await visible('face:post.1'), 'no section: the post is back');

    // Standard views and fit keep the model in view.
    for (const button of ['#view-top', '#view-front', '#view-side', '#view-iso', '#fit']) {
      await page.click(button);
      let faces = 0;
      for (let k = 0; k < 6; ++k) faces += await visible(`face:plate.${k}`);
      // Seen straight on, one face of the plate faces the camera; turned, three.
      assert.ok(faces >= 1 && faces <= 3, `${faces} plate faces in the ${button} view`);
    }
    assert.deepStrictEqual(problems, []);

    // Vertex dots start off where there are more than one per 400 pixels of the view.
    const many = { format: 'quorviz-model/1', entities: [] };
    for (let i = 0; i < 400; ++i) {
      many.entities.push({ kind: 'block', size: [1, 1, 1], transform: { translate: [(i % 20) * 2, Math.floor(i / 20) * 2, 0] } });
    }
    fs.writeFileSync(path.join(work, 'many.json'), JSON.stringify(many));
    execFileSync(tool, ['-q', 'view', path.join(work, 'many.json'), '-o', path.join(work, 'many.html')]);
    const dense = await openPage(browser, path.join(work, 'many.html'), 260 + 400, 400); // 3,200 vertices
    assert.ok(!(await dense.page.isChecked('#show-vertices')), 'vertices off at first');
    assert.deepStrictEqual(dense.problems, []);
  } finally {
    await browser.close();
  }
  console.log('view page tools: tree, toggles, section, measuring and views answer as the model says');
}

main().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
