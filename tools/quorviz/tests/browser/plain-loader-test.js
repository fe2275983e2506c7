// The tool's GLB of an assembly of copies in a plain three.js page (Debian's libjs-three, its
// GLTFLoader, nothing of the view page): it loads without a warning or error, and the loaded
// scene stands where the model does: its box, turned back to the model's +Z up, is the
// assembly's, so the quantized positions and the copies' matrices are read right.
// Usage: node plain-loader-test.js QUORVIZ_BINARY MODEL THREE_DIR WORK_FOLDER
'use strict';
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { launchBrowser } = require('./page-session');

const [tool, model, threeDir, work] = process.argv.slice(2);
// The assembly's box (examples/assembly.json): the chassis along x, the wheels across y, the
// dome on top; faceted curves lie within a little of their surfaces.
const BOX = { low: [-40, -27.5, 0], high: [40, 27.5, 52] };

async function main() {
  fs.mkdirSync(work, { recursive: true });
  const glb = path.join(work, 'assembly.glb');
  execFileSync(tool, ['-q', 'render', model, '--glb', glb]);
  const script = (name) => fs.readFileSync(path.join(threeDir, name), 'utf8');
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    const problems = [];
    page.on('console', (m) => { if (m.type() === 'error' || m.type() === 'warning') problems.push(m.text()); });
    page.on('pageerror', (e) => problems.push(e.message));
    await page.setContent('<!doctype html><body></body>');
    await page.addScriptTag({ content: script('three.min.js') });
    await page.addScriptTag({ content: script('examples/js/loaders/GLTFLoader.js') });
    const result = await page.evaluate((base64) => new Promise((resolve, reject) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      new THREE.GLTFLoader().parse(bytes.buffer, '', (gltf) => {
        const renderer = new THREE.WebGLRenderer();
        renderer.setSize(640, 480);
        const scene = new THREE.Scene();
        scene.add(new THREE.AmbientLight(0xffffff, 1));
        scene.add(gltf.scene);
        const box = new THREE.Box3().setFromObject(gltf.scene);
        const camera = new THREE.PerspectiveCamera(45, 4 / 3, 1, 1000);
        camera.position.set(100, 100, 100);
        camera.lookAt(0, 0, 0);
        renderer.render(scene, camera);
        resolve({ low: box.min.toArray(), high: box.max.toArray(), calls: renderer.info.render.calls });
      }, (error) => reject(String(error)));
    }), fs.readFileSync(glb).toString('base64'));
    // glTF's +Y up back to the model's +Z up: model (x, y, z) is glTF (x, z, -y).
    const low = [result.low[0], -result.high[2], result.low[1]], high = [result.high[0], -result.low[2], result.high[1]];
    for (let k = 0; k < 3; ++k) {
      assert.ok(Math.abs(low[k] - BOX.low[k]) < 0.6 && Math.abs(high[k] - BOX.high[k]) < 0.6,
                `axis ${k}: ${low[k]} to ${high[k]}, the model ${BOX.low[k]} to ${BOX.high[k]}`);
    }
    assert.ok(result.calls > 0, 'nothing drawn');
    assert.deepStrictEqual(problems, []);
  } finally {
    await browser.close();
  }
  console.log('plain three.js: the GLB loads cleanly and stands where the model does');
}

main().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
