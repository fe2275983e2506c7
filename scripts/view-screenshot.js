// Takes the README's pictures of the view page: the demo with a face clicked (highlighted) and
// another hovered (its tooltip shown); or, given an assembly (a model file or a CAD file), the
// assembly with its tree, a section plane through the middle along AXIS (x, y or z; y unless
// given) and an instance selected in the tree.
// Usage: scripts/browser.sh scripts/view-screenshot.js QUORVIZ_BINARY OUT.png [ASSEMBLY INSTANCE [AXIS]]
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { launchBrowser, openPage } = require(path.join(__dirname, '../tools/quorviz/tests/browser/page-session'));

async function demo(tool, work, browser) {
  execFileSync(tool, ['-q', 'demo', '-o', work]);
  const model = path.join(__dirname, '../examples/demo.json');
  const renderId = (entity) =>
    execFileSync(tool, ['pick', model, '--entity', entity], { encoding: 'utf8' }).match(/^render id: (.*)$/m)[1];
  const { page } = await openPage(browser, path.join(work, 'demo.html'), 1100, 700);
  const at = (id) => page.evaluate((node) => window.quorviz.screenOf(node), id);
  const clicked = await at(renderId('face:tower.0'));
  await page.mouse.click(clicked.x, clicked.y);
  const hovered = await at(renderId('face:ball.0'));
  await page.mouse.move(hovered.x, hovered.y);
  return page;
}

async function assembly(tool, work, browser, model, copy, axis = 'y') {
  const file = path.join(work, `${path.parse(model).name}.html`);
  execFileSync(tool, ['-q', 'view', model, '-o', file]);
  const { page } = await openPage(browser, file, 1100, 700);
  await page.selectOption('#section-axis', String('xyz'.indexOf(axis)));
  await page.locator('#entities li span', { hasText: new RegExp(`^${copy}$`) }).click();
  return page;
}

async function main() {
  const [tool, out, model, copy, axis] = process.argv.slice(2);
  if (axis !== undefined && !['x', 'y', 'z'].includes(axis)) throw new Error(`section axis ${axis}: x, y or z`);
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quorviz-view-'));
  const browser = await launchBrowser();
  try {
    const page = model ? await assembly(tool, work, browser, model, copy, axis) : await demo(tool, work, browser);
    await page.screenshot({ path: out });
  } finally {
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
