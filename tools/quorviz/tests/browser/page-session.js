// Opens a view page in headless Chromium and keeps what the page says and asks for: console
// errors, uncaught exceptions and every request other than the page itself.
'use strict';
const { chromium } = require('playwright-core');
const path = require('path');
const { pathToFileURL } = require('url');

// The browser, or exit 77 (skip) with one line when it cannot start here.
async function launchBrowser() {
  try {
    return await chromium.launch({
      executablePath: process.env.QUORVIZ_CHROMIUM,
      args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
    });
  } catch (error) {
    console.log('browser: chromium does not start here: ' + String(error.message).split('\n')[0]);
    process.exit(77);
  }
}

// Loads `file` in a page of `width` x `height` CSS pixels and waits until the scene is shown.
async function openPage(browser, file, width, height) {
  const page = await browser.newPage({ viewport: { width, height }, deviceScaleFactor: 1 });
  const problems = [];
  const url = pathToFileURL(path.resolve(file)).href;
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push('console error: ' + message.text());
  });
  page.on('pageerror', (error) => problems.push('page error: ' + error.message));
  page.on('request', (request) => {
    if (request.url() !== url) problems.push('request: ' + request.url());
  });
  const start = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.quorviz && window.quorviz.ready, null, { timeout: 60000 });
  return { page, problems, loadMs: Date.now() - start };
}

module.exports = { launchBrowser, openPage };
