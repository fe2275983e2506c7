// Takes the README's picture of an assembly in the view page: its tree on the left, a section
// plane along y through the middle, a copy selected in the tree.
// Usage: scripts/browser.sh scripts/assembly-screenshot.js QUORVIZ_BINARY MODEL OUT.png
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { launchBrowser, openPage } = require(path.join(__dirname, '../tools/quorviz/tests/browser/page-session'));

async function main() {
  const [tool, model, out] = process.argv.slice(2);
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quorviz-view-'));
  const browser = await launchBrowser();
  try {
    const page = path.join(work, 'assembly.html');
    execFileSync(tool, ['-q', 'view', model, '-o', page]);
    const { page: tab } = await openPage(browser, page, 1100, 700);
    await tab.selectOption('#section-axis', '1');
    await tab.locator('#entities li span', { hasText: /^wheel_1$/ }).click();
    await tab.screenshot({ path: out });
  } finally {
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
