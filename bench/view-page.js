// The view page of a large model in headless Chromium: how long it takes from opening the file
// until the scene is shown, and how long the page takes to answer a hover (find the node under
// the cursor and show its tooltip), over a grid of cursor positions across the view.
// The page draws a picking buffer when the view has changed and stays still; a hover then
// reads one pixel of it. A hover right after the view moved draws it at once, so its time is
// printed too.
// Prints "load_ms N hover_median_ms N hover_max_ms N hovers_on_nodes N moved_hover_ms N".
// Usage: scripts/browser.sh bench/view-page.js PAGE.html
'use strict';
const path = require('path');
const { launchBrowser, openPage } = require(path.join(__dirname, '../tools/quorviz/tests/browser/page-session'));

async function main() {
  const browser = await launchBrowser();
  try {
    const { page, problems, loadMs } = await openPage(browser, process.argv[2], 1280, 800);
    if (problems.length) throw new Error(problems.join('\n'));
    const box = await page.locator('#view canvas').boundingBox();
    const times = [];
    let onNodes = 0;
    for (let i = 0; i < 10; ++i) {
      for (let j = 0; j < 10; ++j) {
        await page.mouse.move(box.x + box.width * (0.05 + 0.09 * i), box.y + box.height * (0.05 + 0.09 * j));
        const answer = await page.evaluate(() => [window.quorviz.hoverMs, window.quorviz.tooltip() !== null]);
        times.push(answer[0]);
        if (answer[1]) ++onNodes;
      }
    }
    times.sort((a, b) => a - b);
    const centre = [box.x + box.width / 2, box.y + box.height / 2];
    await page.mouse.move(centre[0], centre[1]);
    await page.mouse.wheel(0, -200);
    await page.mouse.move(centre[0] + 3, centre[1] + 3);
    const movedMs = await page.evaluate(() => window.quorviz.hoverMs);
    const median = times[Math.floor(times.length / 2)], max = times[times.length - 1];
    console.log(`load_ms ${loadMs} hover_median_ms ${median.toFixed(1)} hover_max_ms ${max.toFixed(1)} ` +
                `hovers_on_nodes ${onNodes} moved_hover_ms ${movedMs.toFixed(1)}`);
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
