// The parallax backdrop: its graphic, tiling and scrolling, whether the editor draws it, a preview.
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { AssetField } from "../../foundation/assets";
import { NumberInput, Toggle } from "../../foundation/controls";
import { readWhole } from "./mapProperties";
import type { MapPropertiesForm } from "./mapProperties";
import { findParallaxPreview } from "./parallaxPreview";

export interface ParallaxTabProps {
  form: MapPropertiesForm;
  update: (patch: Partial<MapPropertiesForm>) => void;
  projectPath: string;
  engineType: string;
}

type Preview = { state: "loading" } | { state: "none" } | { state: "image"; url: string };

function ParallaxPreview({ projectPath, name }: { projectPath: string; name: string }) {
  const { t } = useTranslation();
  const [preview, setPreview] = useState<Preview>({ state: "none" });
  useEffect(() => {
    if (name.trim() === "") {
      setPreview({ state: "none" });
      return;
    }
    let alive = true;
    setPreview({ state: "loading" });
    findParallaxPreview(projectPath, name).then(
      (url) => alive && setPreview(url ? { state: "image", url } : { state: "none" }),
      () => alive && setPreview({ state: "none" }),
    );
    return () => {
      alive = false;
    };
  }, [projectPath, name]);

  return (
    <div className="flex h-48 items-center justify-center overflow-hidden rounded-lg border border-slate-200 bg-slate-100 dark:border-white/10 dark:bg-black/30">
      {preview.state === "image" ? (
        <img src={preview.url} alt={name} className="max-h-full max-w-full object-contain" />
      ) : (
        <span className="text-xs text-slate-500">
          {preview.state === "loading" ? t("mapProperties.loadingPreview") : t("mapProperties.noImageSelected")}
        </span>
      )}
    </div>
  );
}

export function ParallaxTab({ form, update, projectPath, engineType }: ParallaxTabProps) {
  const { t } = useTranslation();
  return (
    <div className="grid grid-cols-2 gap-4">
      <div className="flex flex-col gap-3">
        <AssetField
          label={t("mapProperties.parallaxGraphic")}
          value={form.parallax_name}
          onChange={(parallax_name) => update({ parallax_name })}
          projectPath={projectPath}
          assetType="parallax"
          engineType={engineType}
        />
        <h3 className="text-xs font-bold">{t("mapProperties.parallaxTiling")}</h3>
        <Toggle
          checked={form.parallax_loop_x}
          onChange={(parallax_loop_x) => update({ parallax_loop_x })}
          title={t("mapProperties.parallaxLoopXTitle")}
          description={t("mapProperties.parallaxLoopXDesc")}
        />
        <Toggle
          checked={form.parallax_loop_y}
          onChange={(parallax_loop_y) => update({ parallax_loop_y })}
          title={t("mapProperties.parallaxLoopYTitle")}
          description={t("mapProperties.parallaxLoopYDesc")}
        />
        <div className="grid grid-cols-2 gap-3">
          <NumberInput
            label={t("mapProperties.parallaxSxLabel")}
            min={-32}
            max={32}
            value={form.parallax_sx}
            onChange={(event) => update({ parallax_sx: readWhole(event.target.value, "scroll") })}
          />
          <NumberInput
            label={t("mapProperties.parallaxSyLabel")}
            min={-32}
            max={32}
            value={form.parallax_sy}
            onChange={(event) => update({ parallax_sy: readWhole(event.target.value, "scroll") })}
          />
        </div>
        <Toggle
          checked={form.parallax_show}
          onChange={(parallax_show) => update({ parallax_show })}
          title={t("mapProperties.showInEditorTitle")}
          description={t("mapProperties.showInEditorDesc")}
        />
      </div>
      <div className="flex flex-col gap-2">
        <h3 className="text-xs font-bold">{t("mapProperties.parallaxPreview")}</h3>
        <ParallaxPreview projectPath={projectPath} name={form.parallax_name} />
      </div>
    </div>
  );
}
