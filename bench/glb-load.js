// Loads a GLB with three.js (Debian's libjs-three: three.min.js and the GLTFLoader of its
// examples) in headless Chromium and draws it once; prints "load_ms N draw_calls N".
// Usage: scripts/browser.sh bench/glb-load.js FILE.glb THREE_DIR CHROMIUM
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const { chromium } = require('playwright-core');

const [glb, threeDir, executable] = process.argv.slice(2);
const page = `<!doctype html><html><body>
<script src="/three.min.js"></script><script src="/GLTFLoader.js"></script>
<script>
window.measure = () => new Promise((resolve, reject) => {
  const renderer = new THREE.WebGLRenderer();
  renderer.setSize(1024, 768);
  document.body.appendChild(renderer.domElement);
  const start = performance.now();
  new THREE.GLTFLoader().load('/model.glb', (gltf) => {
    const scene = new THREE.Scene();
    scene.add(new THREE.AmbientLight(0xffffff, 0.6));
    scene.add(gltf.scene);
    const box = new THREE.Box3().setFromObject(gltf.scene);
    const size = box.isEmpty() ? 1 : box.getSize(new THREE.Vector3()).length();
    const center = box.isEmpty() ? new THREE.Vector3() : box.getCenter(new THREE.Vector3());
    const camera = new THREE.PerspectiveCamera(45, 1024 / 768, size / 1000, size * 10);
    camera.position.copy(center).add(new THREE.Vector3(size, size, size));
    camera.lookAt(center);
    renderer.render(scene, camera);
    renderer.getContext().finish();
    resolve({ ms: performance.now() - start, calls: renderer.info.render.calls });
  }, undefined, (error) => reject(String(error)));
});
</script></body></html>`;

const files = {
  '/': ['text/html', Buffer.from(page)],
  '/three.min.js': ['text/javascript', fs.readFileSync(path.join(threeDir, 'three.min.js'))],
  '/GLTFLoader.js': ['text/javascript', fs.readFileSync(path.join(threeDir, 'examples/js/loaders/GLTFLoader.js'))],
  '/model.glb': ['model/gltf-binary', fs.readFileSync(glb)],
};
const server = http.createServer((request, response) => {
  const file = files[request.url];
  if (!file) { response.writeHead(404); response.end(); return; }
  response.writeHead(200, { 'Content-Type': file[0] });
  response.end(file[1]);
});

server.listen(0, '127.0.0.1', async () => {
  let browser;
  try {
    browser = await chromium.launch({ executablePath: executable,
      args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'] });
    const tab = await browser.newPage();
    await tab.goto(`http://127.0.0.1:${server.address().port}/`);
    const result = await tab.evaluate(() => window.measure());
    console.log(`load_ms ${result.ms.toFixed(0)} draw_calls ${result.calls}`);
  } catch (error) {
    console.error(`glb-load: ${error}`);
    process.exitCode = 1;
  } finally {
    if (browser) await browser.close();
    server.close();
  }
});
