// Takes the README's picture of the view page: the demo with a face clicked (highlighted) and
// another hovered (its tooltip shown).
// Usage: scripts/browser.sh scripts/view-screenshot.js QUORVIZ_BINARY OUT.png
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { launchBrowser, openPage } = require(path.join(__dirname, '../tools/quorviz/tests/browser/page-session'));

async function main() {
  const [tool, out] = process.argv.slice(2);
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quorviz-view-'));
  const browser = await launchBrowser();
  try {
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
